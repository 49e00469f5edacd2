#pragma once
// Connects the text services of the core library to the master glossary, which the core library cannot
// link: the glossary follows the current language, and platform words come from glossary rows.

namespace Zelt::App {

void InstallTextLookups();
void ResetTextLookups();

}  // namespace Zelt::App
