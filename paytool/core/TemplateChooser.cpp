/*
 * Keeps one installed chooser in a function-local static pointer. TemplateChooser answers it, or a
 * built-in chooser that takes the first candidate.
 */
#include "TemplateChooser.h"

namespace {

class TFirstCandidateChooser final : public TTemplateChooser
{
public:
    int Choose(const std::vector<std::unique_ptr<TTemplate>> &candidates) override
    {
        return candidates.empty() ? -1 : 0;
    }
};

TTemplateChooser *&installed()
{
    static TTemplateChooser *chooser = nullptr;
    return chooser;
}

} // namespace

bool TTemplateChooser::ChooseUpdatePackage(TUpdatePackageChoice &)
{
    return false;
}

TTemplateChooser &TemplateChooser()
{
    static TFirstCandidateChooser fallback;
    // A null pointer, whether never set or reset by SetTemplateChooser(nullptr), falls back to the
    // built-in chooser.
    return installed() ? *installed() : fallback;
}

void SetTemplateChooser(TTemplateChooser *chooser)
{
    installed() = chooser;
}
