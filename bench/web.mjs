// The page's speed and size in headless Chromium, each figure beside its
// floor measured in the same run: page load to the complete banner beside
// xterm.js alone writing one full screen of the same cells; a key to the
// updated screen beside xterm.js echoing the key; the bytes of every part,
// gzip-compressed; the designer's answer in the page; the memory of the
// page's process after 1,000 calculations beside xterm.js alone. `--quick`
// for a short run.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import * as web from '../tests/web/browser.mjs';

const quick = process.argv.includes('--quick');
const loads = quick ? 5 : 15;
const keySamples = quick ? 40 : 200;
const calculations = quick ? 200 : 1000;
const memorySamples = quick ? 3 : 5;

// Render and parse times, from a Terminal that records them: the same for
// the page and its floors.
function recordRenders() {
  window.bench = { renders: [], parsed: 0, term: null };
  let wrapped;
  Object.defineProperty(window, 'Terminal', {
    configurable: true,
    get: () => wrapped,
    set(base) {
      wrapped = class extends base {
        constructor(options) {
          super(options);
          window.bench.term = this;
          this.onRender(() => window.bench.renders.push(performance.now()));
        }
        write(data, done) {
          super.write(data, () => {
            if (data.length > 0) window.bench.parsed = performance.now();
            if (done) done();
          });
        }
      };
    },
  });
}

function summarise(samples) {
  const s = [...samples].sort((a, b) => a - b);
  const n = s.length;
  const median = n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
  return { median, min: s[0], max: s[n - 1], p99: s[Math.min(n, Math.max(1, Math.ceil(0.99 * n))) - 1] };
}

function number(v) {
  const a = Math.abs(v);
  if (a === 0) return '0';
  if (a >= 1000 || Number.isInteger(v)) return v.toFixed(0);
  if (a >= 10) return v.toFixed(1);
  return v.toPrecision(3);
}

const rows = [];
function figure(name, unit, samples, floor, aim, judgeP99 = false, note = '') {
  rows.push({ name, unit, samples, floor, aim, judgeP99, note });
}

function printTable() {
  const pad = (s, n) => String(s).padEnd(n);
  const lpad = (s, n) => String(s).padStart(n);
  console.log(
    `${pad('figure', 44)} ${pad('unit', 10)} ${lpad('median', 9)} ${lpad('min', 9)} ${lpad('max', 9)} ${lpad('p99', 9)} | ` +
      `${lpad('floor med', 9)} ${lpad('floor p99', 9)} | ${lpad('ratio', 7)} ${lpad('p99 r.', 7)} | ${pad('aim', 10)} verdict`,
  );
  console.log('-'.repeat(150));
  for (const r of rows) {
    const v = summarise(r.samples);
    const f = r.floor ? summarise(r.floor) : null;
    let aim = '-';
    let verdict = '';
    if (r.aim?.ratio) {
      aim = `<= ${r.aim.ratio.toFixed(1)}x`;
      let ok = f && v.median <= r.aim.ratio * f.median;
      if (r.judgeP99) ok = ok && v.p99 <= r.aim.ratio * f.p99;
      verdict = ok ? 'met' : 'MISSED';
    } else if (r.aim?.most !== undefined) {
      aim = `<= ${r.aim.most}`;
      verdict = v.max <= r.aim.most ? 'met' : 'MISSED';
    }
    console.log(
      `${pad(r.name, 44)} ${pad(r.unit, 10)} ${lpad(number(v.median), 9)} ${lpad(number(v.min), 9)} ${lpad(number(v.max), 9)} ` +
        `${lpad(number(v.p99), 9)} | ${lpad(f ? number(f.median) : '-', 9)} ${lpad(f ? number(f.p99) : '-', 9)} | ` +
        `${lpad(f ? (v.median / f.median).toFixed(2) + 'x' : '-', 7)} ${lpad(f && r.judgeP99 ? (v.p99 / f.p99).toFixed(2) + 'x' : '-', 7)} | ` +
        `${pad(aim, 10)} ${verdict}${r.note ? '  ' + r.note : ''}`,
    );
  }
}

// The cells of a screen as one frame of escape sequences, for the floor.
function frameOf(screen) {
  const sgr = (c) => {
    const fg = c.fg < 0 ? 39 : c.fg < 8 ? 30 + c.fg : 90 + c.fg - 8;
    const bg = c.bg < 0 ? 49 : 40 + c.bg;
    return `\x1b[0;${fg};${bg}${c.blink ? ';5' : ''}m`;
  };
  let out = '\x1b[?7l';
  let last = '';
  screen.cells.forEach((row, y) => {
    out += `\x1b[${y + 1};1H`;
    for (const c of row) {
      const s = sgr(c);
      if (s !== last) out += s;
      last = s;
      out += c.glyph;
    }
  });
  return out + `\x1b[${screen.cursor.row};${screen.cursor.column}H`;
}

async function pageWith(browser, url, frame) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  // From the server each time, as the floor: the page's service worker would
  // otherwise serve its files after the first load.
  await page.setBypassServiceWorker(true);
  await page.evaluateOnNewDocument(recordRenders);
  if (frame !== undefined) await page.evaluateOnNewDocument((f) => (window.floorFrame = f), frame);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// Navigation start to the render that shows the settled screen.
async function shownAt(page, program) {
  if (program) {
    await page.waitForFunction(() => window.zor && window.zor.whenWaiting);
    await page.evaluate(() => window.zor.whenWaiting());
  } else {
    await page.waitForFunction(() => window.floor);
    await page.evaluate(() => window.floor.settled);
    await page.waitForFunction(() => window.floor.terminal.element);
    await page.evaluate(() => window.floor.settled);
  }
  await page.waitForFunction(() => window.bench.renders.some((t) => t >= window.bench.parsed));
  return page.evaluate(() => window.bench.renders.find((t) => t >= window.bench.parsed));
}

// A key typed into xterm.js to the render that shows its answer.
function keyTimes(page, keys, n, program) {
  return page.evaluate(
    async (keys, n, program) => {
      const term = window.bench.term;
      term.options.cursorBlink = false;
      const settled = () => (program ? window.zor.whenWaiting() : window.floor.settled);
      const rendered = () =>
        new Promise((resolve, reject) => {
          const d = term.onRender(() => {
            d.dispose();
            clearTimeout(late);
            resolve(performance.now());
          });
          const late = setTimeout(() => reject(new Error('a key changed nothing on the screen')), 2000);
        });
      await settled();
      await new Promise((r) => setTimeout(r, 50));
      const times = [];
      for (let i = 0; i < n; ++i) {
        const key = keys[i % keys.length];
        if (key.reset) {
          term.input(key.reset, true);
          await settled();
          await new Promise((r) => requestAnimationFrame(() => r()));
        }
        const start = performance.now();
        const shown = rendered();
        term.input(key.key, true);
        await settled();
        const parsed = performance.now();
        times.push({ shown: (await shown) - start, parsed: parsed - start });
      }
      return times;
    },
    keys,
    n,
    program,
  );
}

// Resident memory of the page's process, in KiB: the largest of the
// browser's renderer processes (the others hold no page, or a blank one).
function rendererKiB(browser) {
  const root = browser.process().pid;
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  const walk = (pid) => {
    for (const child of children.get(pid) ?? []) {
      try {
        const cmdline = fs.readFileSync(`/proc/${child}/cmdline`, 'utf8');
        if (cmdline.includes('--type=renderer')) {
          const status = fs.readFileSync(`/proc/${child}/status`, 'utf8');
          total = Math.max(total, Number(/VmRSS:\s+(\d+)/.exec(status)[1]));
        }
      } catch {
        // gone meanwhile
      }
      walk(child);
    }
  };
  walk(root);
  return total;
}

// The calculations in the page, in runs of a hundred, each well within the
// driver's time for a call.
async function calculate(tab) {
  for (let done = 0; done < calculations; done += 100) {
    await tab.evaluate(async (from, to) => {
      const z = window.zor;
      const key = async (k) => {
        z.terminal.input(k);
        await z.whenWaiting();
      };
      if (from === 0) {
        await key(' ');
        await key('\r');
      }
      for (let i = from; i < to; ++i) {
        await key('l');
        await key('a');
        await key(`${1000 + i}\r`);
        await key('1\r');
        await key('y');
      }
    }, done, Math.min(calculations, done + 100));
  }
}

// Every frame the program writes in the calculations, base64.
async function recordedFrames(browser, url) {
  const [tab] = await browser.pages();
  await tab.evaluateOnNewDocument(recordRenders);
  await tab.goto(url);
  await shownAt(tab, true);
  await tab.evaluate(() => {
    const term = window.zor.terminal;
    const write = term.write.bind(term);
    window.benchFrames = [];
    term.write = (data, done) => {
      const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
      let binary = '';
      for (const b of bytes) binary += String.fromCharCode(b);
      window.benchFrames.push(btoa(binary));
      return write(data, done);
    };
  });
  await calculate(tab);
  const frames = [];
  const count = await tab.evaluate(() => window.benchFrames.length);
  for (let at = 0; at < count; at += 2000) frames.push(...(await tab.evaluate((a) => window.benchFrames.slice(a, a + 2000), at)));
  return frames;
}

async function main() {
  const server = await web.serve({ '/bench/': path.join(web.root, 'bench/web'), '/': web.pageDir });
  const pageUrl = `${server.url}/`;
  const floorUrl = `${server.url}/bench/floor.html`;

  // Load: the page, then xterm.js alone with the banner's cells.
  let browser = await web.launch();
  const probe = await web.openPage(browser, pageUrl);
  const frame = frameOf(await web.readScreen(probe));
  await probe.close();
  const pageLoads = [];
  const floorLoads = [];
  for (let i = 0; i < loads; ++i) {
    let page = await pageWith(browser, pageUrl);
    pageLoads.push(await shownAt(page, true));
    await page.close();
    page = await pageWith(browser, `${floorUrl}?screen`, frame);
    floorLoads.push(await shownAt(page, false));
    await page.close();
  }
  process.stderr.write('loads measured\n');
  figure('page load -> banner complete', 'ms', pageLoads, floorLoads, { ratio: 1.5 });

  // Keys; each page in front while it is measured, as only a page in sight
  // is drawn.
  const echo = await pageWith(browser, `${floorUrl}?echo`);
  await shownAt(echo, false);
  const floorKeys = await keyTimes(echo, [{ key: 'q' }], keySamples, false);
  await echo.close();
  const program = await pageWith(browser, pageUrl);
  await shownAt(program, true);
  await program.evaluate(() => window.zor.terminal.input(' '));
  await program.evaluate(() => window.zor.whenWaiting());
  await program.evaluate(() => window.zor.terminal.input('\r'));
  // Wrong-key messages stack, then scroll into pictures that repeat; the
  // main menu is drawn afresh (through the gate menu and its silent wait)
  // after every eight. New screens: the gate menu, and the main menu after
  // the silent wait.
  const wrongKey = await keyTimes(program, [{ key: 'q', reset: 'lzy' }, ...Array(7).fill({ key: 'q' })], keySamples, true);
  const newScreen = await keyTimes(program, [{ key: 'l' }, { key: 'y', reset: 'z' }], keySamples, true);
  await program.evaluate(() => window.zor.terminal.input('s'));
  const digit = await keyTimes(
    program,
    [{ key: '1', reset: '\x1b' }, ...Array(59).fill({ key: '1' })],
    keySamples,
    true,
  );
  // Shown: the frame's render, at the display's next frame; parsed: the
  // answer in xterm.js's buffer, which shows where the time goes.
  const shown = (t) => t.map((x) => x.shown);
  const parsed = (t) => t.map((x) => x.parsed);
  figure('key -> screen updated: wrong-key message', 'ms', shown(wrongKey), shown(floorKeys), { ratio: 2 }, true);
  figure('key -> screen updated: new screen', 'ms', shown(newScreen), shown(floorKeys), { ratio: 2 }, true);
  figure('key -> screen updated: typed digit', 'ms', shown(digit), shown(floorKeys), { ratio: 2 }, true);
  figure('  key -> answer parsed: wrong-key message', 'ms', parsed(wrongKey), parsed(floorKeys), null, true);
  figure('  key -> answer parsed: new screen', 'ms', parsed(newScreen), parsed(floorKeys), null, true);
  figure('  key -> answer parsed: typed digit', 'ms', parsed(digit), parsed(floorKeys), null, true);
  await program.close();

  // The designer's answer in the page: window.zor.design for a mode-3
  // search of the two-resistor astable over E192 and E24 (the largest), and
  // the panel's whole answer (its table and the JSON for the picture, drawn).
  const designer = await pageWith(browser, pageUrl);
  await shownAt(designer, true);
  const designTimes = await designer.evaluate(async (n) => {
    const options = { kind: 'ne555-astable', freq: '1 кГц', duty: '60%', series: 'E192', 'cap-series': 'E24' };
    // The first answer makes the designer's instance of the module.
    const first = performance.now();
    await window.zor.design(options);
    const cold = performance.now() - first;
    const call = [];
    const panel = [];
    for (let i = 0; i < n; ++i) {
      let start = performance.now();
      await window.zor.design(options);
      call.push(performance.now() - start);
    }
    const form = window.zor.designPanel.form;
    form.elements.kind.value = 'ne555-astable';
    form.elements.kind.dispatchEvent(new Event('change'));
    for (const [name, value] of Object.entries(options)) if (name !== 'kind') form.elements[name].value = value;
    for (let i = 0; i < n; ++i) {
      const start = performance.now();
      await window.zor.designPanel.run();
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      panel.push(performance.now() - start);
    }
    return { call, panel, cold };
  }, quick ? 5 : 20);
  figure('designer: ne555-astable mode 3, E192/E24', 'ms', designTimes.call, null, { most: 100 }, false, 'window.zor.design');
  figure('  the same, the first in the page', 'ms', [designTimes.cold], null, null, false, "making the designer's instance too");
  figure('  the panel: table and picture shown', 'ms', designTimes.panel, null, null, false, 'two designer calls, drawn');
  await designer.close();
  await browser.close();

  // Bytes of the page, each part gzip-compressed (level 9, as a server
  // would keep them).
  const gz = (data) => zlib.gzipSync(data, { level: 9 }).length;
  const parts = {};
  for (const file of fs.readdirSync(web.pageDir)) parts[file] = fs.readFileSync(path.join(web.pageDir, file));
  const program_js = parts['zor.js'].toString('latin1');
  const wasm = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(program_js);
  const glue = wasm ? program_js.replace(wasm[1], '') : program_js;
  let total = 0;
  for (const [, data] of Object.entries(parts)) total += gz(data);
  const kb = (n) => n / 1024;
  figure('bytes: whole page, gzip', 'KiB', [kb(total)], null, { most: 300 });
  if (wasm) {
    figure('bytes: wasm (base64 in zor.js), gzip', 'KiB', [kb(gz(Buffer.from(wasm[1], 'latin1')))], null, null, false,
      `${kb(Buffer.from(wasm[1], 'base64').length).toFixed(1)} KiB raw wasm`);
    figure('bytes: zor.js without the wasm, gzip', 'KiB', [kb(gz(Buffer.from(glue, 'latin1')))], null, null);
  }
  figure('bytes: xterm.js + xterm.css, gzip', 'KiB', [kb(gz(parts['xterm.js']) + gz(parts['xterm.css']))], null, null);
  figure('bytes: page.js, screen.js and the designer\'s three, gzip', 'KiB', [kb(['page.js', 'screen.js', 'design.js', 'design-table.js', 'design-picture.js'].reduce((sum, f) => sum + gz(parts[f]), 0))], null, null);
  const worker = ['sw.js', 'manifest.ru.webmanifest', 'manifest.en.webmanifest', 'zor-icon-192.png', 'zor-icon-512.png'];
  figure('bytes: worker, manifests and icons, gzip', 'KiB', [kb(worker.reduce((sum, f) => sum + gz(parts[f]), 0))], null, null);
  figure('bytes: font, woff2 (gzip adds nothing)', 'KiB', [kb(Math.min(parts['zor-font.woff2'].length, gz(parts['zor-font.woff2'])))], null, null);
  figure('bytes: index.html + zor.css, gzip', 'KiB', [kb(gz(parts['index.html']) + gz(parts['zor.css']))], null, null);

  // Memory after many calculations, each browser fresh with one tab: the
  // page and its floor in turn, several times, judged by their medians, as
  // one sample of a process's resident memory varies from run to run.
  const pageMemory = { kib: [], idle: [], heap: [] };
  const floorMemory = { kib: [], heap: [], drawing: [] };
  // The frames the program writes in those calculations, recorded in a
  // browser of their own (not measured), for the floor to draw as many.
  browser = await web.launch();
  const frames = await recordedFrames(browser, pageUrl);
  await browser.close();
  for (let sample = 0; sample < memorySamples; ++sample) {
    browser = await web.launch();
    let [tab] = await browser.pages();
    await tab.evaluateOnNewDocument(recordRenders);
    await tab.goto(pageUrl);
    await shownAt(tab, true);
    await calculate(tab);
    await new Promise((r) => setTimeout(r, 500));
    pageMemory.kib.push(rendererKiB(browser));
    pageMemory.heap.push((await tab.metrics()).JSHeapUsedSize);
    // The page's service worker runs in the same process from its first
    // visit on, until the browser stops it when idle (after some 30 s), as
    // here at once.
    const workers = await tab.createCDPSession();
    await workers.send('ServiceWorker.enable');
    await workers.send('ServiceWorker.stopAllWorkers');
    await new Promise((r) => setTimeout(r, 1000));
    pageMemory.idle.push(rendererKiB(browser));
    await browser.close();

    browser = await web.launch();
    [tab] = await browser.pages();
    await tab.evaluateOnNewDocument(recordRenders);
    await tab.evaluateOnNewDocument((f) => (window.floorFrame = f), frame);
    await tab.goto(`${floorUrl}?screen`);
    await shownAt(tab, false);
    await new Promise((r) => setTimeout(r, 500));
    floorMemory.kib.push(rendererKiB(browser));
    floorMemory.heap.push((await tab.metrics()).JSHeapUsedSize);
    // Then xterm.js alone drawing the same frames, each parsed before the
    // next as the page's are, in runs short enough for the driver's time
    // for a call.
    for (let done = 0; done < frames.length; done += 1000) {
      await tab.evaluate(async (batch) => {
        const term = window.floor.terminal;
        for (const frame of batch) {
          const bytes = Uint8Array.from(atob(frame), (c) => c.charCodeAt(0));
          await new Promise((r) => term.write(bytes, r));
        }
      }, frames.slice(done, done + 1000));
    }
    await new Promise((r) => setTimeout(r, 500));
    floorMemory.drawing.push(rendererKiB(browser));
    await browser.close();
  }
  const mib = (list) => list.map((k) => k / 1024);
  const ratios = pageMemory.kib.map((k, i) => (k / floorMemory.kib[i]).toFixed(2)).join(' ');
  figure(`memory after ${calculations} calculations`, 'MiB', mib(pageMemory.kib), mib(floorMemory.kib), { ratio: 1.4 }, false,
    `renderer RSS, median of ${memorySamples}, service worker running (ratios ${ratios}); JS heap ${(summarise(pageMemory.heap).median / 1048576).toFixed(1)} vs ${(summarise(floorMemory.heap).median / 1048576).toFixed(1)} MiB`);
  figure('  the same, the service worker stopped', 'MiB', mib(pageMemory.idle), mib(floorMemory.kib), null, false, 'as the browser stops it when idle');
  const drawingRatios = pageMemory.kib.map((k, i) => (k / floorMemory.drawing[i]).toFixed(2)).join(' ');
  figure('  the same, beside xterm.js drawing as much', 'MiB', mib(pageMemory.kib), mib(floorMemory.drawing), { ratio: 1.4 }, false,
    `xterm.js alone after the same ${frames.length} frames (ratios ${drawingRatios})`);

  server.close();
  printTable();
  console.log('\nfloors:');
  console.log(`  ${'page load -> banner complete'.padEnd(44)} xterm.js alone writing the banner's 80 x 25 cells, same font and size`);
  console.log(`  ${'key -> screen updated'.padEnd(44)} xterm.js alone echoing each key`);
  console.log(`  ${'memory'.padEnd(44)} xterm.js alone showing the banner's cells; below it, drawing the page's frames`);
}

await main();
