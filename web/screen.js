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
    });
  }

  // The screen as wide as the page (a phone held sideways shows all 80
  // columns), and no taller than the window where there is room for that.
  // The page's width is the body's: the window's less the room the page
  // keeps for a scroll bar, whether the bar shows or not.
  function fit(term) {
    const shown = term.element.querySelector('.xterm-screen');
    for (let pass = 0; pass < 2; ++pass) {
      const size = term.options.fontSize;
      const box = shown.getBoundingClientRect();
      if (box.width === 0) return;
      const byWidth = ((document.body.clientWidth - 1) * size) / box.width;
      const byHeight = (window.innerHeight * size) / box.height;
      let next = window.innerHeight >= 480 ? Math.min(byWidth, byHeight) : byWidth;
      next = Math.max(4, Math.floor(next * 4) / 4);
      if (next === size) break;
      term.options.fontSize = next;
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
      const key = `${document.body.clientWidth}x${window.innerHeight}`;
      if (key === last) return;
      last = key;
      fit(term);
      fitted();
    };
    refit();
    window.addEventListener('resize', refit);
    new ResizeObserver(refit).observe(document.body);
  }

  return { palette, createTerminal, fit, keepFitted };
})();
