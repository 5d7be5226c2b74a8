// The page's start: the core is started, then the offer to restore unsaved
// work of an earlier visit. The page's parts are the scripts before this one:
// csv.js and history.js (texts and bytes), grid.js (the table), core.js (the
// command line in WebAssembly), diagnostics.js, view.js (the open image),
// changes.js, preview.js (imports and the clipboard), files.js, cable.js and
// session.js (the stored copy).
'use strict';

(function (chanmill) {
  const {core, view, session} = chanmill;
  const footer = document.getElementById('core-version');
  const imageInput = document.getElementById('image-input');

  // Installable and offline, when served over http(s); from a folder
  // (file://) the page works as it is.
  function offerOffline() {
    if (!/^https?:$/.test(location.protocol)) return;
    const link = document.createElement('link');
    link.rel = 'manifest';
    link.href = 'manifest.webmanifest';
    document.head.append(link);
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  view.showOpen(false);
  imageInput.disabled = true;
  offerOffline();
  core.start((banner) => {
    footer.dataset.banner = banner;
    footer.textContent = 'Converter: ' + banner;
  }).then(() => {
    imageInput.disabled = false;
    chanmill.cable.offer();
    return session.offerRestore();
  }).then(() => {
    document.body.dataset.ready = 'true';
  }, (error) => {
    footer.textContent = 'The converter could not be started: ' + error;
  });
})(self.chanmill = self.chanmill || {});
