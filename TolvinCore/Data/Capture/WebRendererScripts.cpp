// The scripts the off-screen renderer runs in pages. Their globals and the message
// channel carry the "kx" prefix; they are the contract between the page and the renderer.
#include "Data/Capture/WebRenderer.hpp"

namespace tolvin {

// Counts fetch and XMLHttpRequest requests in flight and notes the time of the last
// DOM change; __kx_startIdle() posts "ready" to kxReady once nothing is in flight and
// the document has been still for 250 ms, or "timeout" after 5 s.
const std::string& WebRenderer::instrumentationScript()
{
    static const std::string script = R"JS((function () {
  try {
    window.__kx_activeRequests = 0;
    window.__kx_lastDomTs = Date.now();
    var requestEnded = function () {
      window.__kx_activeRequests = Math.max(0, window.__kx_activeRequests - 1);
    };

    var pageFetch = window.fetch;
    if (typeof pageFetch === 'function') {
      window.fetch = function () {
        window.__kx_activeRequests += 1;
        var promise;
        try {
          promise = pageFetch.apply(this, arguments);
        } catch (error) {
          requestEnded();
          throw error;
        }
        Promise.resolve(promise).then(requestEnded, requestEnded);
        return promise;
      };
    }

    var requestPrototype = window.XMLHttpRequest && window.XMLHttpRequest.prototype;
    if (requestPrototype) {
      var pageOpen = requestPrototype.open;
      var pageSend = requestPrototype.send;
      requestPrototype.open = function () {
        this.addEventListener('loadend', requestEnded);
        return pageOpen.apply(this, arguments);
      };
      requestPrototype.send = function () {
        window.__kx_activeRequests += 1;
        return pageSend.apply(this, arguments);
      };
    }

    new MutationObserver(function () {
      window.__kx_lastDomTs = Date.now();
    }).observe(document.documentElement, { childList: true, subtree: true, attributes: true, characterData: true });

    window.__kx_isIdle = function () {
      return window.__kx_activeRequests === 0 && Date.now() - window.__kx_lastDomTs >= 250;
    };

    window.__kx_startIdle = function () {
      var start = Date.now();
      var post = function (message) {
        var handlers = window.webkit && window.webkit.messageHandlers;
        if (handlers && handlers.kxReady) handlers.kxReady.postMessage(message);
      };
      var tick = function () {
        if (window.__kx_isIdle()) return post('ready');
        if (Date.now() - start > 5000) return post('timeout');
        setTimeout(tick, 150);
      };
      setTimeout(tick, 300);
    };
  } catch (error) {
  }
})();)JS";
    return script;
}

const std::string& WebRenderer::startIdleWatcherScript()
{
    static const std::string script = "try { window.__kx_startIdle && window.__kx_startIdle(); } catch (e) { }";
    return script;
}

// True once the page is complete, taller than the viewport's fold, its images have
// settled and it shows text or a visual. An image counts as settled when it has loaded
// with a width or has finished without one (blocked or broken), since the renderer's own
// content blocker stops every image and waiting for those would only run out the clock.
const std::string& WebRenderer::visualReadinessScript()
{
    static const std::string script = R"JS((function () {
  try {
    if (document.readyState !== 'complete') return false;
    var root = document.documentElement;
    if (!root || !(root.scrollHeight > Math.max(520, 0.6 * window.innerHeight))) return false;

    var images = document.images ? Array.prototype.slice.call(document.images) : [];
    if (images.length > 0) {
      var settled = images.filter(function (image) { return image.complete; }).length;
      if (settled / images.length < 0.65) return false;
    }

    var text = document.body ? String(document.body.innerText || '').trim() : '';
    if (text.length >= 120) return true;
    var x = Math.max(1, Math.floor(0.5 * window.innerWidth));
    var y = Math.max(1, Math.floor(Math.min(0.3 * window.innerHeight, 320)));
    var stack = document.elementsFromPoint ? document.elementsFromPoint(x, y) : [];
    var visualTags = ['img', 'video', 'canvas', 'picture', 'svg'];
    for (var i = 0; i < stack.length; i++) {
      var element = stack[i];
      if (visualTags.indexOf(String(element.tagName).toLowerCase()) >= 0) return true;
      var style = window.getComputedStyle(element);
      if (style && style.backgroundImage && style.backgroundImage !== 'none') return true;
    }
    return false;
  } catch (error) {
    return false;
  }
})();)JS";
    return script;
}

} // namespace tolvin
