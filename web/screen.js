// The screen as the page and its benchmark floor both draw it: an xterm.js
// terminal of 80 x 25 cells in the page's font and colours, scaled to the
// window.
'use strict';

window.zorScreen = (() => {
  // The console's colours as a 16-colour terminal draws them: the program
  // sends the terminal's colours 0-7 (SGR 30-37, 40-47) and the bright ones
  // (SGR 90-97); these are the PC's own shades, brown included.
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

  function createTerminal() {
    return new Terminal({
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
      // Decorations, for the blinking cells.
      allowProposedApi: true,
      // The rows for a screen reader, and a live region that reads what the
      // program writes.
      screenReaderMode: true,
    });
  }

  // The room for the screen: the width of its half of the page (the
  // window's less the room kept for a scroll bar, whether the bar shows or
  // not, and less the panel's where the two stand side by side), and the
  // window's height less the bar that leads to either half.
  function barHeight() {
    const bar = document.getElementById('halves');
    return bar && getComputedStyle(bar).display !== 'none' ? bar.getBoundingClientRect().height : 0;
  }
  function room() {
    const area = document.getElementById('screen-area');
    return { width: (area ?? document.body).clientWidth - 1, height: window.innerHeight - barHeight() };
  }

  // The screen as wide as its room (a phone held sideways shows all 80
  // columns), and no taller than the window where there is room for that.
  // The size is estimated twice from the cells as drawn; as xterm.js rounds
  // a cell to whole device pixels, the estimate may overshoot, so the fit
  // ends by stepping the font down until the screen lies inside its room.
  function fit(term) {
    const shown = term.element.querySelector('.xterm-screen');
    const space = room();
    const tall = window.innerHeight >= 480;
    for (let pass = 0; pass < 2; ++pass) {
      const size = term.options.fontSize;
      const box = shown.getBoundingClientRect();
      if (box.width === 0) return;
      const byWidth = (space.width * size) / box.width;
      const byHeight = (space.height * size) / box.height;
      let next = tall ? Math.min(byWidth, byHeight) : byWidth;
      next = Math.max(4, Math.floor(next * 4) / 4);
      if (next === size) break;
      term.options.fontSize = next;
    }
    for (;;) {
      const box = shown.getBoundingClientRect();
      const inside = box.width <= space.width && (!tall || box.height <= space.height);
      if (inside || term.options.fontSize <= 4) break;
      term.options.fontSize -= 0.25;
    }
    // xterm.js moves its hidden input box to the cursor only when the cursor
    // moves; at a new size it would stay where the old cells were.
    term._core?._syncTextArea?.();
  }

  // Fits the screen now and whenever the page's width or the window's
  // height changes: a resize, a phone turned, a scroll bar come or gone;
  // then `fitted`.
  function keepFitted(term, fitted = () => {}) {
    let last = '';
    const refit = () => {
      const space = room();
      const key = `${space.width}x${space.height}`;
      if (key === last) return;
      last = key;
      fit(term);
      fitted();
    };
    refit();
    window.addEventListener('resize', refit);
    const observer = new ResizeObserver(refit);
    observer.observe(document.body);
    const area = document.getElementById('screen-area');
    if (area) observer.observe(area);
  }

  return { palette, createTerminal, fit, keepFitted, barHeight, room };
})();
