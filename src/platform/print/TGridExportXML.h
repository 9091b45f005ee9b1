#pragma once

#include "TGridExportWriter.h"

// An XML document in UTF-8:
//   <Report title="...">
//     <Columns><Column field="Name">caption</Column>...</Columns>
//     <Rows>
//       <Group level="0" text="...">  (groups nest as the view nests them)
//         <Row><Cell field="Name">text</Cell>...</Row>
//         <Footer><Cell field="...">summaries</Cell>...</Footer>
//       </Group>
//     </Rows>
//     <Footer>...</Footer>
//   </Report>
// Cells hold the display texts; a number shown as itself also carries its value in the attribute
// "value" (decimal point, no grouping), a date its value as YYYY-MM-DD. Carriage returns in texts
// are written as character references, so that "a\r\nb" reads back as it was.
class TGridExportXML : public TGridExportWriter {
public:
    bool Write(const TGridReportData& data, const QString& path, const TGridExportOptions& options,
               const TGridProgress& progress, QString& error) override;
};
