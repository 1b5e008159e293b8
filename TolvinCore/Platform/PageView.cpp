#include "Platform/PageView.hpp"

#include "Platform/WebEngineLoader.hpp"

namespace tolvin {

namespace {

class UnavailablePageViewFactory final : public PageViewFactory {
public:
    std::shared_ptr<PageView> makePageView(const PageViewConfiguration&) override
    {
        throw WebError("TolvinWeb", 1, "The web engine is not available.");
    }
};

} // namespace

PageViewFactory& PageViewFactory::shared()
{
    static PageViewFactory* const factory = [] () -> PageViewFactory* {
        if (WebEngine* engine = WebEngineLoader::shared())
            if (PageViewFactory* pages = engine->pageViewFactory())
                return pages;
        static UnavailablePageViewFactory unavailable;
        return &unavailable;
    }();
    return *factory;
}

} // namespace tolvin
