#pragma once
// The locale of every date and number text the programs show, read or store:
// Chinese (China), whatever the desktop's own locale is. A remark written on
// one machine reads the same on another, and "1,234.5" is one thousand two
// hundred and thirty-four and a half everywhere.

#include <QLocale>

inline QLocale chinaLocale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}
