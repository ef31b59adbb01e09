#pragma once

// Qt's AT-SPI bridge takes EditableText.InsertText's length over the text it
// came with: a longer length pads the text with whatever units lie in memory
// past it. Install puts a guard in front of the bridge's objects on the
// accessibility bus, now and whenever accessibility is switched on again, that
// cuts such a length to its text before Qt reads it. Once, with a
// QCoreApplication.
namespace InsertLengthGuard {
void Install();
}  // namespace InsertLengthGuard
