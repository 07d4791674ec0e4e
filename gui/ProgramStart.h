#pragma once
// What both window programs do first.

class QApplication;

// Qt's own Chinese texts for standard buttons and dialogs (确定, 取消, 是, 否),
// the Chinese (China) locale as every widget's default, and fonts that draw
// Chinese in its Simplified forms on a desktop of any language.
void installTranslations(QApplication& app);
