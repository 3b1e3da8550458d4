/*
 * Both applyRow overloads are unrolled from the column lists: a column binds the row's Set to
 * `value` and applies it to its states in `part`, so Keep leaves them unchanged.
 */
#include "core/enabling.h"

namespace tovrik {

#define TOVRIK_SET_STATE(part, state) value.applyTo(part.state);
#define TOVRIK_APPLY_COLUMN(column, label, ...)                 \
    {                                                           \
        const Set& value = row.column;                          \
        TOVRIK_EACH_STATE(TOVRIK_SET_STATE, part, __VA_ARGS__) \
    }

void applyRow(MenuState& part, const ControlRow& row) { TOVRIK_MAIN_WINDOW_COLUMNS(TOVRIK_APPLY_COLUMN) }

void applyRow(EditBar& part, const EditBarRow& row) { TOVRIK_EDIT_BAR_COLUMNS(TOVRIK_APPLY_COLUMN) }

#undef TOVRIK_APPLY_COLUMN
#undef TOVRIK_SET_STATE

}  // namespace tovrik
