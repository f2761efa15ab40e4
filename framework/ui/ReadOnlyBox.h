#pragma once

class QWidget;

namespace fw::ui {

// The one look of a box the clerk reads and does not type in (a key a search fills, a value shown, a record's
// field while it is only browsed): read-only, silver, and never focused, so Tab and clicks pass it by. Turned off,
// the box takes typing again with the colour and focus it was made with.
void setReadOnlyBox(QWidget* box, bool readOnly = true);

}  // namespace fw::ui
