// The group-text splitter: the members are the pieces between commas, none
// empty and none holding a comma, from the last to the first; joined again
// they give the text without its empty pieces.

#include "FuzzInput.h"
#include "cards/CardGroups.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzzText(data, size);
    QStringList members = cards::groupMembers(text);
    for (const QString& m : members)
        FUZZ_CHECK(!m.isEmpty() && !m.contains(u','));
    std::reverse(members.begin(), members.end());
    QStringList pieces = text.split(u',');
    pieces.removeAll(QString());
    FUZZ_CHECK(members == pieces);
    // The editor's state for a stored group shows one member per line.
    const cards::GroupState state = cards::openGroup(text);
    FUZZ_CHECK(state.display.isEmpty() == members.isEmpty());
    return 0;
}
