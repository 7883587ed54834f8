// Qt's own texts (the file chooser's buttons and labels, its context menus) in the
// interface's language, whatever the user's locale.
#pragma once

namespace vorn::qt {

// Loads Qt's Japanese catalogue where the machine has it (qt6-translations-l10n); without
// it Qt's own texts stay in English and nothing else changes.
void InstallQtTranslations();

}
