;
  // The in-page inline editor of an HTML card. It follows the preamble the application
  // writes (bridgeName, sourceHTML, sourceLooksLikeDocument) inside one function, so only
  // window.TolvinInlineTextEdit becomes global. It pairs the editable pieces of the live
  // page with those of a parsed, never rendered copy of the card's HTML, makes every
  // change to both, and sends the serialised copy to the application.
  const forbiddenTags = new Set(["SCRIPT", "STYLE", "NOSCRIPT", "TEMPLATE", "TEXTAREA", "INPUT", "SELECT", "OPTION"]);
  const selectedClass = "tolvin-inline-text-selected";
  const editingClass = "tolvin-inline-text-editing";
  const hostClass = "tolvin-inline-text-editor-inline";
  const imageHandleClass = "tolvin-inline-image-resize-handle";
  const textHandleClass = "tolvin-inline-text-resize-handle";
  const guideClass = "tolvin-inline-guide-line";
  const verticalGuideClass = "tolvin-inline-guide-line-vertical";
  const horizontalGuideClass = "tolvin-inline-guide-line-horizontal";
  const decorationClasses = [selectedClass, editingClass, hostClass, imageHandleClass, textHandleClass, guideClass,
    verticalGuideClass, horizontalGuideClass];
  const blockIdKey = "__tolvinInlineBlockId";
  const snapThreshold = 6;
  const handleOffset = 6;
  const minimumImageSide = 8;
  const minimumTextMetric = 8;
  const minimumTextScale = 0.25;

  const state = {
    enabled: false,
    selectedBlockId: null,
    editing: null,
    live: { text: new Map(), image: new Map(), element: new Map() },
    source: { text: new Map(), image: new Map(), element: new Map() },
    sourceDocument: null,
    sourceRoot: null,
    imageHandle: null,
    textHandle: null,
    imageResize: null,
    textResize: null,
    drag: null,
    verticalGuide: null,
    horizontalGuide: null,
  };

  // Nodes and their kinds.

  function kindOf(blockId) {
    if (typeof blockId !== "string") return null;
    if (blockId.startsWith("text_")) return "text";
    if (blockId.startsWith("image_")) return "image";
    if (blockId.startsWith("el_")) return "element";
    return null;
  }

  function isElement(node) {
    return !!node && node.nodeType === 1;
  }

  function tagOf(node) {
    return isElement(node) ? String(node.tagName).toUpperCase() : "";
  }

  function isRootElement(element) {
    const tag = tagOf(element);
    return tag === "HTML" || tag === "BODY";
  }

  function blockIdOf(node) {
    return node && typeof node[blockIdKey] === "string" ? node[blockIdKey] : null;
  }

  function styleHides(element) {
    const style = isElement(element) ? element.style : null;
    if (!style) return false;
    return String(style.display).toLowerCase() === "none" || String(style.visibility).toLowerCase() === "hidden"
      || String(style.opacity).toLowerCase() === "0";
  }

  function insideForbidden(node) {
    for (let current = node; current && current.nodeType !== 9; current = current.parentNode) {
      if (forbiddenTags.has(tagOf(current))) return true;
    }
    return false;
  }

  function hasDecorationClass(element) {
    return !!element.classList && decorationClasses.some(function (name) { return element.classList.contains(name); });
  }

  function qualifiesText(node) {
    if (!node || node.nodeType !== 3 || String(node.nodeValue || "").trim() === "") return false;
    const parent = node.parentElement;
    return !!parent && !insideForbidden(parent) && !styleHides(parent);
  }

  function qualifiesImage(node) {
    return tagOf(node) === "IMG" && !insideForbidden(node) && !styleHides(node);
  }

  function qualifiesElement(node) {
    if (!isElement(node)) return false;
    const tag = tagOf(node);
    if (forbiddenTags.has(tag) || tag === "HTML" || tag === "HEAD" || tag === "BODY") return false;
    return !hasDecorationClass(node);
  }

  function nearestImage(node) {
    for (let current = node; current; current = current.parentNode) {
      if (tagOf(current) === "IMG") return current;
    }
    return null;
  }

  function textNodesIn(root) {
    const found = [];
    const walker = (root.ownerDocument || root).createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) found.push(node);
    return found;
  }

  function qualifyingTexts(root) {
    return textNodesIn(root).filter(qualifiesText);
  }

  function qualifyingImages(root) {
    return Array.from(root.querySelectorAll("img")).filter(qualifiesImage);
  }

  function qualifyingElements(root) {
    const found = [];
    const walk = function (parent) {
      for (const child of Array.from(parent.children)) {
        if (forbiddenTags.has(tagOf(child))) continue;
        if (qualifiesElement(child)) found.push(child);
        walk(child);
      }
    };
    walk(root);
    return found;
  }

  function liveNode(blockId) {
    const kind = kindOf(blockId);
    return kind ? state.live[kind].get(blockId) || null : null;
  }

  function sourceNode(blockId) {
    const kind = kindOf(blockId);
    return kind ? state.source[kind].get(blockId) || null : null;
  }

  // The element a block is outlined, styled and moved by.
  function anchorOf(node, kind) {
    if (!node) return null;
    if (kind !== "text") return node;
    if (node.parentElement) return node.parentElement;
    const owner = node.ownerDocument;
    return owner ? owner.body || owner.documentElement : null;
  }

  function documentRect(element) {
    const rect = element.getBoundingClientRect();
    return { left: rect.left + window.scrollX, top: rect.top + window.scrollY, width: rect.width, height: rect.height };
  }

  function hasArea(rect) {
    return rect.width > 0 && rect.height > 0;
  }

  function pixels(value) {
    return value + "px";
  }

  function numberOrZero(text) {
    const value = parseFloat(text);
    return Number.isFinite(value) ? value : 0;
  }

  // Messages to the application.

  function styleSummary(element) {
    const computed = window.getComputedStyle(element);
    const leading = function (value) { return String(numberOrZero(value)); };
    return {
      fontSize: leading(computed.fontSize),
      fontWeight: computed.fontWeight,
      textAlign: computed.textAlign,
      color: computed.color,
      backgroundColor: computed.backgroundColor,
      opacity: computed.opacity,
      borderColor: computed.borderColor,
      borderWidth: leading(computed.borderWidth),
      borderRadius: leading(computed.borderRadius),
      marginTop: leading(computed.marginTop),
      marginRight: leading(computed.marginRight),
      marginBottom: leading(computed.marginBottom),
      marginLeft: leading(computed.marginLeft),
      paddingTop: leading(computed.paddingTop),
      paddingRight: leading(computed.paddingRight),
      paddingBottom: leading(computed.paddingBottom),
      paddingLeft: leading(computed.paddingLeft),
      objectFit: computed.objectFit || "cover",
      hasTextContent: String(element.textContent || "").trim() !== "",
    };
  }

  function selectionPayload(blockId) {
    if (!blockId) return { block_id: null, element_tag: null, element_styles: null };
    const anchor = anchorOf(liveNode(blockId), kindOf(blockId));
    if (!isElement(anchor)) return { block_id: blockId, element_tag: null, element_styles: null };
    return { block_id: blockId, element_tag: String(anchor.tagName).toLowerCase(), element_styles: styleSummary(anchor) };
  }

  function post(type, fields) {
    const handlers = window.webkit && window.webkit.messageHandlers;
    const handler = handlers ? handlers[bridgeName] : null;
    if (!handler || typeof handler.postMessage !== "function") return;
    const message = { type: type, block_id: state.selectedBlockId, editing_active: !!state.editing };
    for (const key of Object.keys(fields || {})) message[key] = fields[key];
    try {
      handler.postMessage(message);
    } catch (error) {
    }
  }

  function postCommit(fields) {
    const message = { updated_html: serializeSourceHTML(), editing_active: false };
    for (const key of Object.keys(fields)) message[key] = fields[key];
    post("edit_committed", message);
  }

  // The source document and its serialisation.

  function ensureSourceDocument() {
    if (state.sourceDocument) return;
    const parser = new DOMParser();
    if (sourceLooksLikeDocument) {
      const parsed = parser.parseFromString(sourceHTML, "text/html");
      state.sourceDocument = parsed;
      state.sourceRoot = parsed.body || parsed.documentElement;
      return;
    }
    const shell = parser.parseFromString("<!doctype html><html><body></body></html>", "text/html");
    const template = shell.createElement("template");
    template.innerHTML = sourceHTML;
    shell.body.appendChild(template.content.cloneNode(true));
    state.sourceDocument = shell;
    state.sourceRoot = shell.body;
  }

  function doctypeText(doctype) {
    if (!doctype) return "";
    let text = "<!DOCTYPE " + doctype.name;
    if (doctype.publicId) text += " PUBLIC \"" + doctype.publicId + "\"";
    if (doctype.systemId) text += (doctype.publicId ? " \"" : " SYSTEM \"") + doctype.systemId + "\"";
    return text + ">";
  }

  function escapedText(text) {
    return String(text).replace(/&/g, "&amp;").replace(/\u00a0/g, "&nbsp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
  }

  function serializeSourceHTML() {
    const parsed = state.sourceDocument;
    if (!parsed) return sourceHTML;
    if (sourceLooksLikeDocument) {
      const root = parsed.documentElement;
      return doctypeText(parsed.doctype) + (root ? root.outerHTML : "");
    }
    let html = "";
    for (const node of Array.from(state.sourceRoot.childNodes)) {
      if (node.nodeType === 1) html += node.outerHTML;
      else if (node.nodeType === 8) html += "<!--" + node.nodeValue + "-->";
      else if (node.nodeType === 3) html += escapedText(node.nodeValue);
    }
    return html;
  }

  // Pairing the live page with the source.

  function liveBlockRoot() {
    return document.body || document.documentElement;
  }

  function clearLiveIds(root) {
    for (const node of textNodesIn(root)) delete node[blockIdKey];
    for (const element of Array.from(root.querySelectorAll("*"))) delete element[blockIdKey];
  }

  function pairByIndex(prefix, liveNodes, sourceNodes, liveMap, sourceMap) {
    const count = Math.min(liveNodes.length, sourceNodes.length);
    for (let index = 0; index < count; index += 1) {
      const blockId = prefix + index;
      if (blockIdOf(liveNodes[index]) === null) liveNodes[index][blockIdKey] = blockId;
      liveMap.set(blockId, liveNodes[index]);
      sourceMap.set(blockId, sourceNodes[index]);
    }
  }

  function rebuildMapping() {
    clearSelectionDecoration();
    state.selectedBlockId = null;
    for (const kind of ["text", "image", "element"]) {
      state.live[kind].clear();
      state.source[kind].clear();
    }
    const liveRoot = liveBlockRoot();
    const sourceRoot = state.sourceRoot;
    if (!liveRoot || !sourceRoot) return false;
    clearLiveIds(liveRoot);
    pairByIndex("text_", qualifyingTexts(liveRoot), qualifyingTexts(sourceRoot), state.live.text, state.source.text);
    pairByIndex("image_", qualifyingImages(liveRoot), qualifyingImages(sourceRoot), state.live.image, state.source.image);
    pairByIndex("el_", qualifyingElements(liveRoot), qualifyingElements(sourceRoot), state.live.element, state.source.element);
    endPointerOperations();
    return true;
  }

  // Selection.

  function clearSelectionDecoration() {
    for (const element of Array.from(document.querySelectorAll("." + selectedClass))) {
      element.classList.remove(selectedClass, editingClass);
    }
    hideHandles();
  }

  function selectBlock(blockId) {
    const node = liveNode(blockId);
    if (!node) return false;
    clearSelectionDecoration();
    state.selectedBlockId = blockId;
    const anchor = anchorOf(node, kindOf(blockId));
    if (isElement(anchor)) anchor.classList.add(selectedClass);
    positionHandles();
    post("selection_changed", selectionPayload(blockId));
    return true;
  }

  function textNodeAtCaret(x, y) {
    let node = null;
    if (typeof document.caretPositionFromPoint === "function") {
      const position = document.caretPositionFromPoint(x, y);
      node = position ? position.offsetNode : null;
    } else if (typeof document.caretRangeFromPoint === "function") {
      const range = document.caretRangeFromPoint(x, y);
      node = range ? range.startContainer : null;
    }
    return node && node.nodeType === 3 ? node : null;
  }

  function isElementBlock(node) {
    const blockId = blockIdOf(node);
    return isElement(node) && blockId !== null && blockId.startsWith("el_");
  }

  function isHandle(node) {
    return !!node && (node === state.imageHandle || node === state.textHandle);
  }

  function selectableNodeAtPoint(x, y, target) {
    if (isHandle(target)) return null;
    const targetImage = target ? nearestImage(target) : null;
    if (targetImage && qualifiesImage(targetImage)) return targetImage;
    const element = document.elementFromPoint(x, y);
    if (element && qualifiesImage(element)) return element;
    if (isElementBlock(element)) return element;
    const caretText = textNodeAtCaret(x, y);
    if (caretText && qualifiesText(caretText)) return caretText;
    if (!element) return null;
    const firstText = qualifyingTexts(element)[0];
    if (firstText) return firstText;
    for (let current = element.parentElement; current && current !== document.body && current !== document.documentElement;
      current = current.parentElement) {
      if (isElementBlock(current)) return current;
    }
    return null;
  }

  function selectAtPoint(x, y, target) {
    const blockId = blockIdOf(selectableNodeAtPoint(x, y, target));
    return blockId !== null && selectBlock(blockId) ? blockId : null;
  }

  // Text editing.

  function editableValue() {
    const probe = document.createElement("span");
    try {
      probe.contentEditable = "plaintext-only";
    } catch (error) {
      return "true";
    }
    return probe.contentEditable === "plaintext-only" ? "plaintext-only" : "true";
  }

  // The host's text; a line break the engine made an element counts as a line feed.
  function hostText(host) {
    let text = "";
    for (const node of Array.from(host.childNodes)) {
      if (node.nodeType === 3) text += node.nodeValue;
      else if (tagOf(node) === "BR") text += "\n";
      else text += hostText(node);
    }
    return text;
  }

  function beginEdit(blockId) {
    if (!state.enabled || kindOf(blockId) !== "text") return false;
    if (state.editing) {
      if (state.editing.blockId === blockId) return true;
      cancelCurrentEdit();
    }
    const live = state.live.text.get(blockId);
    const source = state.source.text.get(blockId);
    if (!live || !source || !live.parentNode) return false;
    const anchor = anchorOf(live, "text");
    if (!selectBlock(blockId)) return false;
    anchor.classList.add(editingClass);
    const host = document.createElement("span");
    host.className = hostClass;
    host.setAttribute("contenteditable", editableValue());
    host.setAttribute("role", "textbox");
    host.setAttribute("aria-multiline", "true");
    host.spellcheck = false;
    host.textContent = live.nodeValue;
    live.parentNode.replaceChild(host, live);
    const edit = { blockId: blockId, liveNode: live, sourceNode: source, anchor: anchor, host: host, originalText: live.nodeValue };
    state.editing = edit;
    host.addEventListener("keydown", function (event) {
      if (event.key === "Enter" && !event.shiftKey) {
        event.preventDefault();
        event.stopPropagation();
        commitCurrentEdit();
      } else if (event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        cancelCurrentEdit();
      }
    });
    host.addEventListener("blur", function () {
      if (state.editing === edit) commitCurrentEdit();
    });
    positionHandles();
    host.focus({ preventScroll: true });
    const range = document.createRange();
    range.selectNodeContents(host);
    const selection = window.getSelection();
    if (selection) {
      selection.removeAllRanges();
      selection.addRange(range);
    }
    post("edit_started", { block_id: blockId, editing_active: true });
    return true;
  }

  function beginSelectedEdit() {
    const blockId = state.selectedBlockId;
    const kind = kindOf(blockId);
    if (kind === "text") return beginEdit(blockId);
    if (kind !== "element") return false;
    const element = liveNode(blockId);
    if (!element) return false;
    const text = qualifyingTexts(element).find(function (node) { return kindOf(blockIdOf(node)) === "text"; });
    return text ? beginEdit(blockIdOf(text)) : false;
  }

  function finishEdit(text) {
    const edit = state.editing;
    state.editing = null;
    edit.anchor.classList.remove(editingClass);
    edit.anchor.classList.add(selectedClass);
    if (edit.host.parentNode) {
      const replacement = document.createTextNode(text);
      replacement[blockIdKey] = edit.blockId;
      edit.host.parentNode.replaceChild(replacement, edit.host);
      state.live.text.set(edit.blockId, replacement);
    } else if (edit.liveNode.parentNode) {
      edit.liveNode.nodeValue = text;
    }
    positionHandles();
    return edit;
  }

  function commitCurrentEdit() {
    if (!state.editing) return false;
    const text = hostText(state.editing.host);
    const edit = finishEdit(text);
    edit.sourceNode.nodeValue = text;
    postCommit(selectionPayload(edit.blockId));
    return true;
  }

  function cancelCurrentEdit() {
    if (!state.editing) return false;
    const edit = finishEdit(state.editing.originalText);
    const payload = selectionPayload(edit.blockId);
    payload.editing_active = false;
    post("edit_canceled", payload);
    return true;
  }

  // Deleting, hiding, styles and image sources.

  function selectedPair() {
    if (!state.enabled || state.editing || !state.selectedBlockId) return null;
    const blockId = state.selectedBlockId;
    const live = liveNode(blockId);
    const source = sourceNode(blockId);
    return live && source ? { blockId: blockId, kind: kindOf(blockId), live: live, source: source } : null;
  }

  function afterRemoval() {
    clearSelectionDecoration();
    state.selectedBlockId = null;
    rebuildMapping();
    postCommit({ block_id: null, element_tag: null, element_styles: null });
  }

  function deleteSelectedBlock() {
    const pair = selectedPair();
    if (!pair) return false;
    for (const node of [pair.live, pair.source]) {
      if (node.parentNode) node.parentNode.removeChild(node);
    }
    afterRemoval();
    return true;
  }

  function hideSelectedBlock() {
    const pair = selectedPair();
    if (!pair) return false;
    const targets = [anchorOf(pair.live, pair.kind), anchorOf(pair.source, pair.kind)];
    if (targets.some(function (target) { return !isElement(target) || isRootElement(target); })) return false;
    for (const target of targets) target.style.display = "none";
    afterRemoval();
    return true;
  }

  function applyStyle(property, value) {
    const blockId = state.selectedBlockId;
    const kind = kindOf(blockId);
    const liveAnchor = anchorOf(liveNode(blockId), kind);
    if (!isElement(liveAnchor)) return false;
    const name = String(property);
    const text = value === null || value === undefined ? "" : String(value);
    const sourceAnchor = anchorOf(sourceNode(blockId), kind);
    for (const anchor of [liveAnchor, sourceAnchor]) {
      if (!isElement(anchor) || !(name in anchor.style) || typeof anchor.style[name] !== "string") continue;
      try {
        anchor.style[name] = text;
      } catch (error) {
      }
    }
    const payload = selectionPayload(blockId);
    postCommit(payload);
    post("selection_changed", payload);
    return true;
  }

  function replaceImageSrc(blockId, newSrc) {
    if (typeof blockId !== "string") return false;
    const images = [state.live.image.get(blockId), state.source.image.get(blockId)].filter(Boolean);
    if (images.length === 0) return false;
    for (const image of images) image.setAttribute("src", String(newSrc));
    postCommit(selectionPayload(blockId));
    return true;
  }

  // Resize handles.

  function handleTargetRect(kind) {
    const blockId = state.selectedBlockId;
    if (state.editing || kindOf(blockId) !== kind) return null;
    const node = liveNode(blockId);
    const target = kind === "image" ? node : node && node.parentElement;
    if (!isElement(target) || isRootElement(target) || !target.isConnected) return null;
    const rect = target.getBoundingClientRect();
    return hasArea(rect) ? rect : null;
  }

  function ensureHandle(kind) {
    const key = kind === "image" ? "imageHandle" : "textHandle";
    if (!state[key] && document.body) {
      const handle = document.createElement("div");
      handle.className = kind === "image" ? imageHandleClass : textHandleClass;
      handle.addEventListener("pointerdown", function (event) {
        if (event.button !== 0 || !state.enabled || state.editing) return;
        if (kind === "image" ? beginImageResize(event) : beginTextResize(event)) {
          event.preventDefault();
          event.stopPropagation();
        }
      });
      document.body.appendChild(handle);
      state[key] = handle;
    }
    return state[key];
  }

  function placeHandle(kind) {
    const rect = handleTargetRect(kind);
    const existing = kind === "image" ? state.imageHandle : state.textHandle;
    if (!rect) {
      if (existing) existing.style.display = "none";
      return;
    }
    const handle = ensureHandle(kind);
    if (!handle) return;
    handle.style.left = pixels(window.scrollX + rect.right - handleOffset);
    handle.style.top = pixels(window.scrollY + rect.bottom - handleOffset);
    handle.style.display = "block";
  }

  function positionHandles() {
    placeHandle("image");
    placeHandle("text");
  }

  function hideHandles() {
    for (const handle of [state.imageHandle, state.textHandle]) {
      if (handle) handle.style.display = "none";
    }
  }

  function beginImageResize(event) {
    const blockId = state.selectedBlockId;
    const live = state.live.image.get(blockId);
    if (!live) return false;
    const rect = live.getBoundingClientRect();
    state.imageResize = { blockId: blockId, images: [live, state.source.image.get(blockId)].filter(Boolean),
      startX: event.clientX, startY: event.clientY, startWidth: rect.width, startHeight: rect.height };
    return true;
  }

  function beginTextResize(event) {
    const blockId = state.selectedBlockId;
    const live = state.live.text.get(blockId);
    const source = state.source.text.get(blockId);
    const anchors = [live && live.parentElement, source && source.parentElement];
    if (anchors.some(function (anchor) { return !isElement(anchor) || isRootElement(anchor); })) return false;
    const computed = window.getComputedStyle(anchors[0]);
    const fontSize = parseFloat(computed.fontSize);
    if (!(fontSize > 0)) return false;
    const lineHeight = parseFloat(computed.lineHeight);
    const letterSpacing = parseFloat(computed.letterSpacing);
    const rect = anchors[0].getBoundingClientRect();
    state.textResize = { blockId: blockId, anchors: anchors, startX: event.clientX, startY: event.clientY,
      startWidth: Math.max(1, rect.width), startHeight: Math.max(1, rect.height), fontSize: fontSize,
      lineHeight: lineHeight > 0 ? lineHeight : null, letterSpacing: Number.isFinite(letterSpacing) ? letterSpacing : null };
    return true;
  }

  function rounded(value) {
    return Math.round(value * 100) / 100;
  }

  function followImageResize(resize, event) {
    const width = Math.max(minimumImageSide, resize.startWidth + event.clientX - resize.startX);
    const height = Math.max(minimumImageSide, resize.startHeight + event.clientY - resize.startY);
    for (const image of resize.images) {
      image.style.width = pixels(width);
      image.style.height = pixels(height);
    }
  }

  function followTextResize(resize, event) {
    const dx = event.clientX - resize.startX;
    const dy = event.clientY - resize.startY;
    let scale = Math.abs(dx) >= Math.abs(dy) ? (resize.startWidth + dx) / resize.startWidth
                                              : (resize.startHeight + dy) / resize.startHeight;
    if (Number.isNaN(scale)) scale = 1;
    scale = Math.max(minimumTextScale, scale);
    for (const anchor of resize.anchors) {
      anchor.style.fontSize = pixels(rounded(Math.max(minimumTextMetric, resize.fontSize * scale)));
      if (resize.lineHeight !== null) anchor.style.lineHeight = pixels(rounded(Math.max(minimumTextMetric, resize.lineHeight * scale)));
      if (resize.letterSpacing !== null) anchor.style.letterSpacing = pixels(rounded(resize.letterSpacing * scale));
    }
  }

  // Moving blocks, guide lines and snapping.

  function linesOf(rect) {
    const lines = [];
    for (const position of [rect.left, rect.left + rect.width / 2, rect.left + rect.width]) {
      lines.push({ axis: "x", position: position, start: rect.top, end: rect.top + rect.height });
    }
    for (const position of [rect.top, rect.top + rect.height / 2, rect.top + rect.height]) {
      lines.push({ axis: "y", position: position, start: rect.left, end: rect.left + rect.width });
    }
    return lines;
  }

  function containerRect() {
    const sizes = function (side) {
      const values = [1];
      for (const element of [document.body, document.documentElement]) {
        if (element) values.push(element["client" + side], element["scroll" + side]);
      }
      return Math.max.apply(null, values);
    };
    return { left: window.scrollX, top: window.scrollY, width: sizes("Width"), height: sizes("Height") };
  }

  function collectGuides(target) {
    const nearby = [];
    const counted = new Set();
    const consider = function (element) {
      if (counted.has(element) || !element.isConnected || element === target || element === document.body
        || element === document.documentElement || element.contains(target) || target.contains(element)) return;
      if (!qualifiesElement(element) && !qualifiesImage(element)) return;
      const rect = documentRect(element);
      if (!hasArea(rect)) return;
      counted.add(element);
      nearby.push(rect);
    };
    const considerChildren = function (parent) {
      for (const child of Array.from(parent.children)) consider(child);
    };
    const parent = target.parentElement;
    if (parent) considerChildren(parent);
    if (nearby.length < 2) {
      for (let ancestor = parent ? parent.parentElement : null; ancestor && ancestor !== document.body
        && ancestor !== document.documentElement && nearby.length < 6; ancestor = ancestor.parentElement) {
        considerChildren(ancestor);
      }
    }
    if (nearby.length < 2 && document.body) considerChildren(document.body);
    let lines = linesOf(containerRect());
    for (const rect of nearby) lines = lines.concat(linesOf(rect));
    return lines;
  }

  function snapped(rect, lines) {
    const edges = {
      x: [rect.left, rect.left + rect.width / 2, rect.left + rect.width],
      y: [rect.top, rect.top + rect.height / 2, rect.top + rect.height],
    };
    const best = { x: null, y: null };
    for (const line of lines) {
      for (const edge of edges[line.axis]) {
        const difference = line.position - edge;
        if (Math.abs(difference) > snapThreshold) continue;
        const current = best[line.axis];
        if (current === null || Math.abs(difference) < Math.abs(current.difference)) best[line.axis] = { line: line, difference: difference };
      }
    }
    const dx = best.x ? best.x.difference : 0;
    const dy = best.y ? best.y.difference : 0;
    const left = rect.left + dx;
    const top = rect.top + dy;
    return {
      dx: dx,
      dy: dy,
      vertical: best.x ? { position: best.x.line.position, start: Math.min(best.x.line.start, top),
        end: Math.max(best.x.line.end, top + rect.height) } : null,
      horizontal: best.y ? { position: best.y.line.position, start: Math.min(best.y.line.start, left),
        end: Math.max(best.y.line.end, left + rect.width) } : null,
    };
  }

  function guideElement(vertical) {
    const key = vertical ? "verticalGuide" : "horizontalGuide";
    if (!state[key] && document.body) {
      const guide = document.createElement("div");
      guide.className = guideClass + " " + (vertical ? verticalGuideClass : horizontalGuideClass);
      document.body.appendChild(guide);
      state[key] = guide;
    }
    return state[key];
  }

  function showGuides(snap) {
    if (snap.vertical) {
      const guide = guideElement(true);
      guide.style.left = pixels(snap.vertical.position);
      guide.style.top = pixels(snap.vertical.start);
      guide.style.height = pixels(Math.max(1, snap.vertical.end - snap.vertical.start));
      guide.style.display = "block";
    } else if (state.verticalGuide) {
      state.verticalGuide.style.display = "none";
    }
    if (snap.horizontal) {
      const guide = guideElement(false);
      guide.style.left = pixels(snap.horizontal.start);
      guide.style.top = pixels(snap.horizontal.position);
      guide.style.width = pixels(Math.max(1, snap.horizontal.end - snap.horizontal.start));
      guide.style.display = "block";
    } else if (state.horizontalGuide) {
      state.horizontalGuide.style.display = "none";
    }
  }

  function hideGuides() {
    showGuides({ vertical: null, horizontal: null });
  }

  function prepareMove(blockId, event) {
    const kind = kindOf(blockId);
    const liveTarget = anchorOf(liveNode(blockId), kind);
    const sourceTarget = anchorOf(sourceNode(blockId), kind);
    if ([liveTarget, sourceTarget].some(function (target) { return !isElement(target) || isRootElement(target); })) return;
    const computed = window.getComputedStyle(liveTarget);
    const startRect = documentRect(liveTarget);
    if (!hasArea(startRect)) return;
    state.drag = { blockId: blockId, liveTarget: liveTarget, sourceTarget: sourceTarget, startX: event.clientX, startY: event.clientY,
      startLeft: numberOrZero(computed.left), startTop: numberOrZero(computed.top), startRect: startRect,
      guides: collectGuides(liveTarget), moved: false };
  }

  function followMove(drag, event) {
    const dx = event.clientX - drag.startX;
    const dy = event.clientY - drag.startY;
    if (!drag.moved) {
      if (Math.abs(dx) < 1 && Math.abs(dy) < 1) return;
      drag.moved = true;
      if (window.getComputedStyle(drag.liveTarget).position === "static") drag.liveTarget.style.position = "relative";
      const sourcePosition = drag.sourceTarget.style.position;
      if (!sourcePosition || sourcePosition === "static") drag.sourceTarget.style.position = "relative";
    }
    const proposed = { left: drag.startRect.left + dx, top: drag.startRect.top + dy, width: drag.startRect.width, height: drag.startRect.height };
    const snap = event.altKey ? { dx: 0, dy: 0, vertical: null, horizontal: null } : snapped(proposed, drag.guides);
    for (const target of [drag.liveTarget, drag.sourceTarget]) {
      target.style.left = pixels(drag.startLeft + dx + snap.dx);
      target.style.top = pixels(drag.startTop + dy + snap.dy);
    }
    showGuides(snap);
    positionHandles();
  }

  function endPointerOperations() {
    state.drag = null;
    state.imageResize = null;
    state.textResize = null;
    hideGuides();
  }

  // Pointer and key handling.

  function editHostContains(node) {
    return !!state.editing && !!node && state.editing.host.contains(node);
  }

  function stop(event) {
    event.preventDefault();
    event.stopPropagation();
  }

  window.addEventListener("pointerdown", function (event) {
    if (!state.enabled || isHandle(event.target)) return;
    if (state.editing) {
      if (editHostContains(event.target)) return;
      commitCurrentEdit();
    }
    if (event.button !== 0) return;
    const blockId = selectAtPoint(event.clientX, event.clientY, event.target);
    if (blockId === null) return;
    stop(event);
    prepareMove(blockId, event);
  }, true);

  window.addEventListener("pointermove", function (event) {
    if (state.imageResize) followImageResize(state.imageResize, event);
    else if (state.textResize) followTextResize(state.textResize, event);
    else if (state.drag) followMove(state.drag, event);
    else return;
    positionHandles();
    event.preventDefault();
  }, true);

  function pointerReleased() {
    const resize = state.imageResize || state.textResize;
    const drag = state.drag;
    endPointerOperations();
    if (resize) {
      positionHandles();
      postCommit(selectionPayload(resize.blockId));
    } else if (drag && drag.moved) {
      postCommit(selectionPayload(drag.blockId));
    }
  }

  window.addEventListener("pointerup", pointerReleased, true);
  window.addEventListener("pointercancel", pointerReleased, true);
  window.addEventListener("scroll", positionHandles, true);
  window.addEventListener("resize", positionHandles, true);

  window.addEventListener("dblclick", function (event) {
    if (!state.enabled) return;
    if (state.editing) {
      if (editHostContains(event.target)) return;
      commitCurrentEdit();
    }
    if (selectAtPoint(event.clientX, event.clientY, event.target) !== null && beginSelectedEdit()) stop(event);
  }, true);

  window.addEventListener("keydown", function (event) {
    if (!state.enabled) return;
    if (state.editing) {
      if (event.key === "Escape") {
        stop(event);
        cancelCurrentEdit();
      }
      return;
    }
    if (!state.selectedBlockId) return;
    if (event.key === "Backspace" || event.key === "Delete") deleteSelectedBlock();
    else if ((event.metaKey || event.ctrlKey) && String(event.key).toLowerCase() === "h") hideSelectedBlock();
    else if (event.key === "Enter") beginSelectedEdit();
    else return;
    stop(event);
  }, true);

  window.addEventListener("contextmenu", function (event) {
    if (!state.enabled) return;
    const element = document.elementFromPoint(event.clientX, event.clientY);
    const image = element ? nearestImage(element) : null;
    const blockId = blockIdOf(image);
    if (!image || !qualifiesImage(image) || kindOf(blockId) !== "image" || !selectBlock(blockId)) return;
    stop(event);
    post("image_context_menu", { block_id: blockId, image_src: image.getAttribute("src") || "", client_x: event.clientX,
      client_y: event.clientY });
  }, true);

  // Switching.

  function enable(enabled) {
    if (!enabled) {
      if (state.editing) cancelCurrentEdit();
      clearSelectionDecoration();
      state.selectedBlockId = null;
      state.enabled = false;
      endPointerOperations();
      return true;
    }
    if (state.editing) cancelCurrentEdit();
    ensureSourceDocument();
    if (!rebuildMapping()) {
      state.enabled = false;
      return false;
    }
    state.enabled = true;
    positionHandles();
    return true;
  }

  window.TolvinInlineTextEdit = Object.freeze({
    enable: function (enabled) { return enable(!!enabled); },
    cancelCurrentEdit: cancelCurrentEdit,
    deleteSelectedBlock: deleteSelectedBlock,
    hideSelectedBlock: hideSelectedBlock,
    applyStyle: function (property, value) { return applyStyle(property, value); },
    beginSelectedEdit: beginSelectedEdit,
    replaceImageSrc: function (blockId, newSrc) { return replaceImageSrc(blockId, newSrc); },
    getState: function () {
      return { enabled: state.enabled, selected_block_id: state.selectedBlockId, editing_active: !!state.editing };
    },
  });
})();
