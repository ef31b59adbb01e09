#pragma once

// Any program on the session bus can call Qt's AT-SPI bridge, and the bridge
// trusts what it is sent: it reads arguments a call does not carry, pads an
// insertion to the length it is told, and walks every offset up to the one it
// is given. Install puts a wall in front of the bridge's objects on the
// accessibility bus, now and whenever accessibility is switched on again.
// Every call on them must name a member that the bridge's own introspection
// data declares for that object, with exactly the declared signature; the
// arguments that the data names as offsets in the text (or as the length of
// the text beside them) are clamped to the text, and a write at a place
// outside the text is answered false; a cut and a paste are made by the box
// itself as the user's own, so that a cut's clipboard gets what left the box
// and a paste ends at a NUL. Anything else is answered with a D-Bus error.
// Once, with a QCoreApplication.
namespace BridgeWall {
void Install();
}  // namespace BridgeWall
