// The floors of the page's figures: xterm.js alone, with the page's font,
// options and scaling, and no program. `?screen` writes one full 80 x 25
// screen (the frame the bench hands over in window.floorFrame) once the
// font is in; `?echo` writes back each key it gets.
'use strict';

(async () => {
  const term = window.zorScreen.createTerminal();
  window.floor = { terminal: term, settled: Promise.resolve() };
  await document.fonts.load('16px "zor mono"');
  const element = document.getElementById('screen');
  term.open(element);
  window.zorScreen.fit(term);
  term.focus();
  const written = (data) => new Promise((resolve) => term.write(data, resolve));
  if (location.search === '?echo') {
    term.onData((d) => {
      window.floor.settled = written(d);
    });
  } else {
    window.floor.settled = written(window.floorFrame ?? '');
  }
})();
