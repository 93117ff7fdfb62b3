#pragma once
// The environment services start-up needs, without windows. The folder
// picker and the Shift-key test live in ui/forms/WindowServices.h.

#include <QString>

namespace tr::app {

// The data folder ("Birlwick/Tallyreel2017/" under the user's data home,
// both sub-folders created when missing), ending in "/". Throws
// tr::Failure when it can't be found or created.
QString Find_Data_Folder();

} // namespace tr::app
