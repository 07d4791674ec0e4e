#pragma once
// What both window programs do first.

class QApplication;

// Qt's own Chinese texts for standard buttons and dialogs (确定, 取消, 是, 否),
// and the Chinese (China) locale as every widget's default.
void installTranslations(QApplication& app);
