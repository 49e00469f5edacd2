#pragma once
// Connects the text services of the core library to the master glossary, which the core library cannot
// link: the glossary follows the current language, platform words come from glossary rows, and text
// layouts keep the names of the current language (characters, enemies, cards, charms, statuses,
// keywords) on one line.

namespace Zelt::App {

void InstallTextLookups();
void ResetTextLookups();

}  // namespace Zelt::App
