// The primitives that dom_calls.h declares, carried out by the page (page.js).
mergeInto(LibraryManager.library, {
  brenlo_dom_attach: function (controls) {
    brenloPage.attach(controls);
  },
  brenlo_dom_ready: function () {
    brenloPage.ready();
  },
  brenlo_dom_length: function (control) {
    return brenloPage.text(control).length;
  },
  brenlo_dom_text: function (control, out) {
    var text = brenloPage.text(control);
    for (var i = 0; i < text.length; ++i) {
      HEAPU16[(out >> 1) + i] = text.charCodeAt(i);
    }
  },
  brenlo_dom_replace: function (control, from, to, text, length) {
    brenloPage.replace(control, from, to, brenloPage.textAt(text, length));
  },
  brenlo_dom_selection: function (control, out) {
    var selection = brenloPage.selection(control);
    for (var i = 0; i < 3; ++i) {
      HEAP32[(out >> 2) + i] = selection[i];
    }
  },
  brenlo_dom_select: function (control, start, end, backward) {
    brenloPage.select(control, start, end, backward);
  },
  brenlo_dom_paint: function (control, red, green, blue, spoken, length, described, describedLength) {
    brenloPage.paint(control, red, green, blue, brenloPage.textAt(spoken, length),
                     brenloPage.textAt(described, describedLength));
  },
  brenlo_dom_focus: function (control) {
    brenloPage.focus(control);
  },
  brenlo_dom_clipboard: function (text, length) {
    brenloPage.clipboard(brenloPage.textAt(text, length));
  },
  brenlo_dom_message: function (title, titleLength, text, length) {
    return Asyncify.handleAsync(function () {
      return brenloPage.message(brenloPage.textAt(title, titleLength), brenloPage.textAt(text, length));
    });
  },
  brenlo_dom_end: function (exitCode) {
    brenloPage.end(exitCode);
  },
});
