#include "values/ShownText.h"

namespace shown {

namespace {

bool reorders(char16_t c)
{
    // LRE RLE PDF LRO RLO, and LRI RLI FSI PDI.
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString withoutDirectionControls(const QString& text)
{
    // Nearly every text has none: it is given back without a copy.
    qsizetype i = 0;
    while (i < text.size() && !reorders(text.at(i).unicode()))
        ++i;
    if (i == text.size())
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!reorders(c.unicode()))
            out.append(c);
    }
    return out;
}

}  // namespace shown
