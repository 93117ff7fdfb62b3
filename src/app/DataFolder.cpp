#include "app/DataFolder.h"

#include "platform/Folders.h"

namespace tr::app {

QString Find_Data_Folder() { return tr::dataFolder(true); }

} // namespace tr::app
