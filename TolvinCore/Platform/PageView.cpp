/*
 * Gives the process one page view factory that puts off fetching the web engine until a view is
 * first requested. A parking holder set before then is remembered and handed over as soon as the
 * engine's factory is known; later changes are passed straight on. When no engine or factory can
 * be had, a substitute takes its place, and asking it for a view throws WebError.
 */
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

// Stands for the engine's factory until a view is first asked for, keeping the parking
// holder for it meanwhile.
class LoadingPageViewFactory final : public PageViewFactory {
public:
    std::shared_ptr<PageView> makePageView(const PageViewConfiguration& configuration) override
    {
        return engine().makePageView(configuration);
    }

    void setParkingHolder(void* holder) override
    {
        m_holder = holder;
        if (m_engine)
            m_engine->setParkingHolder(holder);
    }

    void withdrawParkingHolder(void* holder) override
    {
        // Only the current holder is forgotten: once B has replaced A, a late withdrawal of A
        // leaves B in place.
        if (m_holder == holder)
            m_holder = nullptr;
        if (m_engine)
            m_engine->withdrawParkingHolder(holder);
    }

private:
    PageViewFactory& engine()
    {
        // The first answer is kept for the life of the process, the unavailable substitute
        // included.
        if (!m_engine) {
            m_engine = loadedEngine();
            if (m_holder)
                m_engine->setParkingHolder(m_holder);
        }
        return *m_engine;
    }

    static PageViewFactory* loadedEngine()
    {
        if (WebEngine* engine = WebEngineLoader::shared())
            if (PageViewFactory* pages = engine->pageViewFactory())
                return pages;
        static UnavailablePageViewFactory unavailable;
        return &unavailable;
    }

    PageViewFactory* m_engine = nullptr;
    void* m_holder = nullptr;
};

} // namespace

PageViewFactory& PageViewFactory::shared()
{
    static LoadingPageViewFactory factory;
    return factory;
}

} // namespace tolvin
