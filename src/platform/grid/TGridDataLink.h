#pragma once

#include "TGridDataController.h"

class QItemSelectionModel;

// What a view needs of the data under its model beyond its rows and edit state: the data's
// current record, which every view over the same data shares as its focused record. The data
// layer implements it; views know it only through this interface.
//
// Records are rows of the data's own model (the model at the bottom of a view's proxy chain).
class TGridDataLink : public TGridDataController {
public:
    ~TGridDataLink() override;

    // Keeps the current index of selection (over the data's model or a chain of proxies on it) and
    // the data's current record in step, both ways, until Detach or until selection is destroyed.
    virtual void Attach(QItemSelectionModel* selection) = 0;
    virtual void Detach(QItemSelectionModel* selection) = 0;
};
