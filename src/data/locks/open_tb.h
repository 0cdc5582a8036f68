#pragma once
#include <QString>

class QObject;

// Opening and closing a window's datasets, and copying fields between datasets.
// GUI thread only.
namespace tivra {

class TDataSet;

// Opens every dataset of the window that is not open yet (a query only when its statement is
// set), in order, and remembers each one it opened; false at the first that fails.
bool OPEN_TB(QObject *window);
// Closes the datasets OPEN_TB opened for this window and forgets them; false when one failed.
bool CLOSE_TB(QObject *window);
int openedDataSetCount();

// For every field of the source but SR_RECNO that the target also has: the target takes the
// source's stored value (or, with fromBuffer, the value in the source's edit buffer); with
// onlyChanged, only where the two differ.
void COPIACAMPOS(const TDataSet &source, TDataSet &target, bool fromBuffer = false,
                 bool onlyChanged = false);

} // namespace tivra
