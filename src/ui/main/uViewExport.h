#pragma once

#include "TGridExporter.h"

#include <QString>
#include <functional>

class QWidget;
class TGridView;

// The export and print commands that the main window and the statistics window share.

// An export command of a window: the save dialog for the format's files, then the view written to
// the chosen name (with the format's extension) under a progress window titled caption. confirm,
// when given, may refuse the name (a question before a file is replaced). Cancelled when the
// dialog or confirm said no, or the user stopped the writing; fileName receives the name written.
TGridExportResult ExportViewToFile(QWidget* parent, const TGridView& view, TGridExportFormat format,
                                   const QString& caption, const QString& title,
                                   const std::function<bool(const QString& fileName)>& confirm,
                                   QString& fileName);

// The progress window's text while an export writes fileName.
QString ExportProgressText(const QString& fileName);

// Quick printing: true when the system has a default printer; otherwise the user is told that
// nothing can be printed, and false.
bool DefaultPrinterReady();
