/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "TGridDataLink.h"

TGridDataLink::~TGridDataLink() = default;
