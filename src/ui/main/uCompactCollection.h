#pragma once

#include "uCollectionCompaction.h"

#include <QString>

class QWidget;

struct TCompactionOutcome {
    TCollectionCompaction::TResult Result = TCollectionCompaction::Done;
    // Failed: why, naming the file.
    QString Error;
};

// Compacts a collection file on a thread of its own behind the progress window of long commands
// (captioned caption), which appears when the work lasts more than half a second and whose
// Cancel stops it; a stopped or failed compaction leaves the file as it was. Returns when the
// compaction has ended. User-interface thread only; the program's own connection to the file must
// not write to it meanwhile.
TCompactionOutcome CompactCollectionFile(QWidget* parent, const QString& caption, const QString& fileName);
