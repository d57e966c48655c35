// Qt's own Czech texts (message-box buttons, the standard dialogs, the edits' context menus),
// loaded whatever the system locale says, so that the whole program speaks Czech.
#pragma once

class QCoreApplication;

namespace horalun {

// Installs Qt's Czech translation on the application; false when the translation file is
// missing (the texts then stay English).
bool install_czech_translation(QCoreApplication& app);

}  // namespace horalun
