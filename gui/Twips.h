#pragma once
// Window and control sizes are kept in twips (1/1440 inch): 15 twips make a
// pixel at 96 dots per inch. Every conversion goes through here.

class QWidget;

// Logical dots per inch of `widget`'s screen; 96 without one.
int logicalDpi(const QWidget* widget);
int twipsToPixels(int twips, const QWidget* widget = nullptr);
int pixelsToTwips(int pixels, const QWidget* widget = nullptr);
