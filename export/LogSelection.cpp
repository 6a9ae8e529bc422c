#include "export/LogSelection.h"

#include "log_view/LogView.h"

namespace parlevo {

std::optional<TextSpan> selectedLines(const LogView& view) {
    // The view knows the selection wherever it is (Select All on a large log is not in its document).
    const auto lines = view.selectedLines();
    if (!lines)
        return std::nullopt;
    return TextSpan{lines->first, lines->second};
}

} // namespace parlevo
