// The page around the program: an xterm.js terminal of 80 x 25 cells, the
// program (zor.js, a new module instance for each run) wired to it through
// the `zorPage` calls of its terminal, and how the run ended, shown below the
// screen; the loading of the module, and the bar that leads to either half
// of the page where they do not stand side by side.
'use strict';

(() => {
  const columns = 80;
  const rows = 25;

  const palette = window.zorScreen.palette;

  const screenElement = document.getElementById('screen');
  const ending = document.getElementById('ending');
  const endingText = document.getElementById('ending-text');
  const endingMessage = document.getElementById('ending-message');
  const again = document.getElementById('again');
  const endingHint = document.getElementById('ending-hint');
  const screenArea = document.getElementById('screen-area');
  const loading = document.getElementById('loading');
  const loadingProgress = document.getElementById('loading-progress');

  // The page's own words in the browser's language: Russian, or else
  // English. The program's screens are Russian whatever the language.
  const russian = /^ru\b/i.test(navigator.language || '');
  const words = russian
    ? {
        lang: 'ru',
        title: 'zor: расчёт генераторов прямоугольных импульсов',
        screen: 'Экран программы',
        input: 'Ввод для программы',
        tooMuch: 'Слишком много вывода, чтобы прочесть; перейдите к строкам экрана',
        halves: 'Разделы страницы',
        toScreen: 'Экран',
        toDesigner: 'Подбор элементов',
        loading: 'Загрузка…',
        loadingFailed: 'Программа не загрузилась. Обновите страницу.',
        received: (kib) => `${kib} КБ`,
        turn: 'Поверните телефон: экран программы шириной 80 знаков лучше виден боком.',
        again: 'Начать заново',
        comma: 'Подсказка: в числах на экранах программы дробная часть отделяется точкой, а не запятой (4.7, а не 4,7).',
        error: (code) => `Программа завершилась с ошибкой выполнения, код завершения ${code}:`,
        quit: 'Программа завершена: выход через окно подтверждения, код завершения 0.',
        userBreak: 'Программа прервана пользователем (Ctrl-\\), код завершения 255.',
        other: (code) => `Программа завершена, код завершения ${code}.`,
      }
    : {
        lang: 'en',
        title: 'zor: square-wave generator calculator',
        screen: "The program's screen",
        input: 'Input to the program',
        tooMuch: 'Too much output to read aloud; go to the rows of the screen',
        halves: "The page's parts",
        toScreen: 'Screen',
        toDesigner: 'Choosing the parts',
        loading: 'Loading…',
        loadingFailed: 'The program did not load. Reload the page.',
        received: (kib) => `${kib} KiB`,
        turn: "Turn the phone: the program's screen, 80 characters wide, shows better sideways.",
        again: 'Start again',
        comma: "A hint: the program's screens take a decimal point, not a comma (4.7, not 4,7).",
        error: (code) => `The program ended with a run-time error, exit code ${code}:`,
        quit: 'The program has ended: left through the confirmation box, exit code 0.',
        userBreak: 'The program was interrupted by the user (Ctrl-\\), exit code 255.',
        other: (code) => `The program has ended, exit code ${code}.`,
      };
  document.documentElement.lang = words.lang;
  document.title = words.title;
  screenElement.setAttribute('aria-label', words.screen);
  document.getElementById('screen-name').textContent = words.screen;
  document.getElementById('halves').setAttribute('aria-label', words.halves);
  document.getElementById('to-screen').textContent = words.toScreen;
  document.getElementById('to-designer').textContent = words.toDesigner;
  document.getElementById('turn').textContent = words.turn;
  document.getElementById('loading-text').textContent = words.loading;
  again.textContent = words.again;

  // The bar's buttons bring their half of the page into sight (the address
  // keeps the panel's inputs, so they do not go by its fragment).
  for (const button of document.querySelectorAll('#halves button')) {
    button.addEventListener('click', () => {
      document.getElementById(button.dataset.to).scrollIntoView({ block: 'start' });
      if (button.dataset.to === 'screen-area') term.focus();
      else document.querySelector('#designer select, #designer input')?.focus({ preventScroll: true });
    });
  }

  // xterm.js's own words for a screen reader, in the page's language.
  Terminal.strings.promptLabel = words.input;
  Terminal.strings.tooMuchOutput = words.tooMuch;
  const term = window.zorScreen.createTerminal();

  // keysTyped: whether the user has typed anything the page would lose.
  // language: the page's own words' ('ru' or 'en').
  const zor = { terminal: term, ended: null, keysTyped: false, language: words.lang };
  window.zor = zor;

  // The run under way: keys typed and not yet taken, and the program's wait.
  let run = null;
  let idleWaiters = [];
  const encoder = new TextEncoder();

  // Frames sent to xterm.js and not yet parsed, and what waits for them.
  let unparsed = 0;
  let whenParsed = [];
  function parsed() {
    if (--unparsed > 0) return;
    const waiting = whenParsed;
    whenParsed = [];
    waiting.forEach((f) => f());
  }
  function afterParsed(f) {
    if (unparsed === 0) f();
    else whenParsed.push(f);
  }
  // Whether frames came since the cursor's row was last brought into sight.
  let unseen = false;
  // Whether the next wait keeps the screen's top in sight instead.
  let fromTop = false;
  function write(data) {
    unseen = true;
    ++unparsed;
    term.write(data, parsed);
  }

  // The cursor's row in sight, where the screen is taller than the window
  // (a phone held sideways): the page scrolls as little as it takes.
  function keepCursorInView() {
    if (!term.element) return;
    const box = term.element.querySelector('.xterm-screen').getBoundingClientRect();
    const rowHeight = box.height / rows;
    const top = box.top + term.buffer.active.cursorY * rowHeight;
    const view = window.visualViewport;
    const windowTop = view ? view.offsetTop : 0;
    const viewBottom = windowTop + (view ? view.height : window.innerHeight);
    // Below the bar that stays at the window's top.
    const viewTop = windowTop + window.zorScreen.barHeight();
    if (top + rowHeight > viewBottom) window.scrollBy(0, Math.ceil(top + rowHeight - viewBottom));
    else if (top < viewTop) window.scrollBy(0, Math.floor(top - viewTop));
  }

  // Resolves the waiters once the program waits for a key (or has ended)
  // and xterm.js has parsed all that was written; at a wait, the cursor's
  // row comes into sight.
  function settle() {
    afterParsed(() => {
      if (!run || (!run.idle && !run.over)) return;
      if (run.idle && unseen) {
        unseen = false;
        // After a restart the banner is shown from its top, as the user
        // asked for it whole, not its cursor's row.
        if (fromTop) fromTop = false;
        else keepCursorInView();
      }
      const waiters = idleWaiters;
      idleWaiters = [];
      waiters.forEach((resolve) => resolve());
    });
  }

  // A promise that resolves when the program waits for a key (or has ended)
  // and xterm.js shows all it was sent: for tests and scripts. Before the
  // program has started (the font still loading), it waits for its first
  // wait.
  zor.whenWaiting = () =>
    new Promise((resolve) => {
      idleWaiters.push(resolve);
      if (run && (run.idle || run.over)) settle();
    });

  term.onData((data) => {
    if (!run || run.over) return;
    zor.keysTyped = true;
    run.chunks.push(encoder.encode(data));
    run.idle = false;
    const wake = run.wake;
    run.wake = null;
    if (wake) wake();
  });

  // Whether the entry that ended the run held a comma: the row with the
  // last prompt's "=" above the cursor, after the "=".
  function entryHeldComma() {
    const buffer = term.buffer.active;
    for (let y = buffer.cursorY; y >= 0 && y >= buffer.cursorY - 2; --y) {
      const text = buffer.getLine(buffer.viewportY + y)?.translateToString(true) ?? '';
      const at = text.lastIndexOf('=');
      if (at >= 0) return text.slice(at + 1).includes(',');
    }
    return false;
  }

  function describeEnd(code, message) {
    if (message !== '') return words.error(code);
    if (code === 0) return words.quit;
    if (code === 255) return words.userBreak;
    return words.other(code);
  }

  function showEnd(code, message) {
    endingText.textContent = describeEnd(code, message);
    endingMessage.hidden = message === '';
    endingMessage.querySelector('samp').textContent = message.replace(/\r?\n$/, '');
    const hint = code === 106 && entryHeldComma();
    endingHint.hidden = !hint;
    endingHint.textContent = hint ? words.comma : '';
    ending.hidden = false;
    // On a small window the words below the screen come into sight, and
    // the keyboard goes from the dead screen to the way on.
    ending.scrollIntoView({ block: 'nearest' });
    again.focus({ preventScroll: true });
  }

  function startRun() {
    const thisRun = { chunks: [], wake: null, idle: false, over: false };
    run = thisRun;
    const page = {
      write(bytes) {
        write(bytes);
      },
      // The bell as a short flash of the screen: a page makes no sound
      // unasked.
      bell() {
        screenElement.classList.remove('zor-bell');
        void screenElement.offsetWidth;
        screenElement.classList.add('zor-bell');
      },
      // Copies the oldest key chunk (as much of it as fits) into `view`;
      // the count doubled, plus one when the chunk is whole: the decoder
      // ends each whole chunk, so a lone ESC is the Esc key.
      takeInput(view) {
        const chunk = thisRun.chunks[0];
        if (!chunk) return 0;
        const n = Math.min(chunk.length, view.length);
        view.set(chunk.subarray(0, n));
        if (n === chunk.length) {
          thisRun.chunks.shift();
          return n * 2 + 1;
        }
        thisRun.chunks[0] = chunk.subarray(n);
        return n * 2;
      },
      discardInput() {
        thisRun.chunks.length = 0;
      },
      inputArrived() {
        if (thisRun.chunks.length > 0) return Promise.resolve();
        thisRun.idle = true;
        settle();
        return new Promise((resolve) => {
          thisRun.wake = resolve;
        });
      },
      ended(code, bytes) {
        thisRun.over = true;
        const message = new TextDecoder().decode(bytes);
        afterParsed(() => {
          zor.ended = { code, message };
          showEnd(code, message);
          settle();
        });
      },
    };
    const module = { zorPage: page, print() {}, printErr() {} };
    // The designer's description of its kinds and options, from the first
    // run's module before its program starts (the designer's panel builds
    // its fields from it, without an instance of its own until it is used).
    module.onRuntimeInitialized = () => {
      if (zor.description || !module._zor_describe) return;
      const read = (at) => new TextDecoder().decode(module.HEAPU8.subarray(at, module.HEAPU8.indexOf(0, at)));
      zor.description = JSON.parse(read(module._zor_describe(words.lang === 'ru' ? 1 : 0)));
    };
    window.create_zor(module);
  }

  zor.restart = () => {
    if (run && !run.over) return;
    ending.hidden = true;
    zor.ended = null;
    term.reset();
    penBlinks = false;
    startRun();
    term.focus({ preventScroll: true });
    // The new banner from its top, whatever the page's scroll was.
    fromTop = true;
    screenArea.scrollIntoView({ block: 'start' });
  };
  again.addEventListener('click', zor.restart);

  // Blinking cells: a layer above each run of them shows their background
  // half the time, hiding the glyph; the cells themselves stay as written.
  // The cells are looked at only after a write that may have changed them:
  // one that set the blink attribute, one written while the attribute was on,
  // or any write while cells blink.
  let blinkLayers = [];
  let blinkRuns = '';
  let penBlinks = false;
  let blinkWritten = false;
  // How many times the cells were looked at, for tests.
  zor.blinkScans = 0;
  term.parser.registerCsiHandler({ final: 'm' }, (params) => {
    const p = params.length > 0 ? params : [0];
    for (let i = 0; i < p.length; ++i) {
      if (Array.isArray(p[i])) continue;
      const v = p[i];
      if (v === 0 || v === 25) {
        penBlinks = false;
      } else if (v === 5 || v === 6) {
        penBlinks = true;
      } else if ((v === 38 || v === 48 || v === 58) && !Array.isArray(p[i + 1])) {
        // An indexed or direct colour: its numbers are not attributes.
        i += p[i + 1] === 5 ? 2 : p[i + 1] === 2 ? 4 : 0;
      }
    }
    if (penBlinks) blinkWritten = true;
    return false;
  });
  const probe = term.buffer.active.getNullCell();
  function cellBackground(c) {
    return c.isBgPalette() ? palette[c.getBgColor() & 15] : palette[0];
  }
  function updateBlinking() {
    if (!blinkWritten && !penBlinks && blinkLayers.length === 0) return;
    blinkWritten = false;
    ++zor.blinkScans;
    const buffer = term.buffer.active;
    const found = [];
    for (let y = 0; y < rows; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      if (!line) continue;
      for (let x = 0; x < columns; ) {
        line.getCell(x, probe);
        if (!probe.isBlink()) {
          ++x;
          continue;
        }
        const background = cellBackground(probe);
        const start = x;
        for (++x; x < columns; ++x) {
          line.getCell(x, probe);
          if (!probe.isBlink() || cellBackground(probe) !== background) break;
        }
        found.push({ y, x: start, width: x - start, background });
      }
    }
    const runsKey = JSON.stringify(found);
    if (runsKey === blinkRuns) return;
    blinkRuns = runsKey;
    blinkLayers.forEach((layer) => layer.dispose());
    blinkLayers = [];
    for (const r of found) {
      const marker = term.registerMarker(r.y - buffer.cursorY);
      if (!marker) continue;
      const decoration = term.registerDecoration({ marker, x: r.x, width: r.width, layer: 'top' });
      if (!decoration) {
        marker.dispose();
        continue;
      }
      decoration.onRender((element) => {
        element.classList.add('zor-blink');
        element.style.background = r.background;
      });
      blinkLayers.push({
        dispose() {
          decoration.dispose();
          marker.dispose();
        },
      });
    }
  }
  term.onWriteParsed(updateBlinking);

  // The module (zor.js): fetched with its progress shown where the page is
  // served, so that a slow link shows how far it is; from the disk, where a
  // page may not fetch its files, as a plain script.
  function script(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = reject;
      document.body.appendChild(s);
    });
  }
  async function loadModule() {
    if (!/^https?:$/.test(location.protocol) || !window.ReadableStream) return script('zor.js');
    const response = await (window.zorModule ?? fetch('zor.js'));
    if (!response.ok || !response.body) throw new Error(`zor.js: HTTP ${response.status}`);
    const total = Number(response.headers.get('Content-Length')) || 0;
    if (total > 0) loadingProgress.max = total;
    const reader = response.body.getReader();
    const chunks = [];
    // Without the size (a compressing server may not say it), the count of
    // what came so far.
    const count = document.createElement('span');
    if (total === 0) loading.append(' ', count);
    for (let received = 0; ; ) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      received += value.length;
      if (total > 0) loadingProgress.value = Math.min(received, total);
      else count.textContent = words.received(Math.round(received / 1024));
    }
    const url = URL.createObjectURL(new Blob(chunks, { type: 'text/javascript' }));
    try {
      await script(url);
    } finally {
      URL.revokeObjectURL(url);
    }
  }

  // The style sheets in force: they load beside the scripts, the page
  // painting its loading note meanwhile.
  function styled() {
    const wanted = ['xterm.css', 'zor.css'];
    const done = () => wanted.every((name) => [...document.styleSheets].some((sheet) => sheet.href?.endsWith(`/${name}`)));
    return new Promise((resolve) => {
      const look = () => (done() ? resolve() : setTimeout(look, 10));
      look();
    });
  }

  async function begin() {
    const module = loadModule();
    await styled();
    try {
      await document.fonts.load('16px "zor mono"');
    } catch (e) {
      // A missing font leaves the browser's monospace font.
    }
    try {
      await module;
    } catch (e) {
      loading.querySelector('#loading-text').textContent = words.loadingFailed;
      loadingProgress.hidden = true;
      return;
    }
    loading.hidden = true;
    term.open(screenElement);
    // Tab and Shift-Tab move the focus on through the page (to the
    // designer's panel) instead of going to the program, which has no use
    // for them: the keyboard alone gets in and out of the screen.
    term.attachCustomKeyEventHandler((e) => !(e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey));
    window.zorScreen.keepFitted(term, keepCursorInView);
    // Keyboard focus on the screen, on load and on a tap (which opens a
    // phone's on-screen keyboard).
    screenElement.addEventListener('pointerup', () => term.focus());
    term.focus();
    startRun();
  }

  // Served over http(s), the page is an installable app that works with no
  // network after the first visit: its manifest in the page's language and
  // its service worker (sw.js). Opened from the disk, it is the page alone.
  function offline() {
    if (!/^https?:$/.test(location.protocol) || !('serviceWorker' in navigator)) return;
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = `manifest.${words.lang}.webmanifest`;
    document.head.appendChild(manifest);
    // A new build's worker, once it holds all the new files, takes over at
    // once while nothing has been typed, and the page reloads from it;
    // otherwise it waits for the next visit.
    const takeOverIfUntouched = (worker) => {
      if (worker && navigator.serviceWorker.controller && !zor.keysTyped) worker.postMessage('take-over');
    };
    // (The first visit's worker takes over a page that had none: nothing
    // changes then.)
    const hadWorker = navigator.serviceWorker.controller !== null;
    let reloading = false;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (!hadWorker || reloading || zor.keysTyped) return;
      reloading = true;
      location.reload();
    });
    // Registered once the banner is up, off the way of the first screen.
    zor
      .whenWaiting()
      .then(() => navigator.serviceWorker.register('sw.js'))
      .then((registration) => {
        takeOverIfUntouched(registration.waiting);
        registration.addEventListener('updatefound', () => {
          const worker = registration.installing;
          worker?.addEventListener('statechange', () => {
            if (worker.state === 'installed') takeOverIfUntouched(worker);
          });
        });
      })
      .catch(() => {
        // Without the worker the page works as it is, online.
      });
  }

  begin();
  offline();
})();
