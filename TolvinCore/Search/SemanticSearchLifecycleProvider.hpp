// A semantic-search provider whose loaded model can be released, when its callers have
// been idle or a load was cancelled.
#pragma once

#include "Search/SemanticSearchProvider.hpp"

namespace tolvin {

class SemanticSearchLifecycleProvider : public virtual SemanticSearchProvider {
public:
    virtual void unload() = 0;
};

} // namespace tolvin
