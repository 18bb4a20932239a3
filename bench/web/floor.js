// The floors of the page's figures: xterm.js alone, with the page's font,
// options and scaling, and no program. `?screen` writes one full 80 x 25
// screen (the frame the bench hands over in window.floorFrame) once the
// font is in; `?echo` writes back each key it gets.
'use strict';

(async () => {
  const palette = [
    '#000000', '#aa0000', '#00aa00', '#aa5500', '#0000aa', '#aa00aa', '#00aaaa', '#aaaaaa',
    '#555555', '#ff5555', '#55ff55', '#ffff55', '#5555ff', '#ff55ff', '#55ffff', '#ffffff',
  ];
  const names = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white'];
  const theme = { background: palette[0], foreground: palette[7], cursor: palette[7], cursorAccent: palette[0] };
  names.forEach((name, i) => {
    theme[name] = palette[i];
    theme['bright' + name[0].toUpperCase() + name.slice(1)] = palette[i + 8];
  });
  const term = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 0,
    fontFamily: '"zor mono", monospace',
    fontSize: 16,
    lineHeight: 1,
    letterSpacing: 0,
    theme,
    cursorStyle: 'underline',
    cursorBlink: true,
    drawBoldTextInBrightColors: false,
    minimumContrastRatio: 1,
    allowProposedApi: true,
  });
  window.floor = { terminal: term, settled: Promise.resolve() };
  await document.fonts.load('16px "zor mono"');
  const element = document.getElementById('screen');
  term.open(element);
  const shown = term.element.querySelector('.xterm-screen');
  for (let pass = 0; pass < 2; ++pass) {
    const size = term.options.fontSize;
    const box = shown.getBoundingClientRect();
    const byWidth = ((document.documentElement.clientWidth - 1) * size) / box.width;
    const byHeight = (window.innerHeight * size) / box.height;
    let next = window.innerHeight >= 480 ? Math.min(byWidth, byHeight) : byWidth;
    next = Math.max(4, Math.floor(next * 4) / 4);
    if (next === size) break;
    term.options.fontSize = next;
  }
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
