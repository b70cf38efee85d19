// The member detailing export of the File menu and the ribbon: "Detailing.dxf" through the save
// dialog, the analysis and design run first when the design results are missing.
#pragma once

#include "app/app.hpp"

namespace tavik {

// Nothing is written when the run leaves no design results (the run reports its own failure);
// the save dialog's status is notified, a cancelled dialog says nothing.
void export_detailing(App& app);

}  // namespace tavik
