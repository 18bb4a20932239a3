// The page in headless Chromium, driven by puppeteer-core: a static server
// for build/web, the browser, and the screen read back from xterm.js's buffer
// cell by cell.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const pageDir = process.env.ZOR_WEB_DIR ?? path.join(root, 'build/web');
export const artefactDir = process.env.ZOR_WEB_ARTEFACTS ?? path.join(root, 'build/web-tests');
const require = createRequire(path.join(root, 'web/package.json'));
const puppeteer = require('puppeteer-core');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.woff2': 'font/woff2',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// Serves `folders` (URL prefix -> folder) on 127.0.0.1 at `port`, or at a
// free one; `close` stops it at once, open connections and all. `cached`:
// the browser may keep what it gets, as from an ordinary web server, rather
// than fetch every file anew; `requests` counts the requests for each path.
export async function serve(folders = { '/': pageDir }, port = 0, { cached = false } = {}) {
  const requests = new Map();
  const prefixes = Object.keys(folders).sort((a, b) => b.length - a.length);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    requests.set(url.pathname, (requests.get(url.pathname) ?? 0) + 1);
    const prefix = prefixes.find((p) => url.pathname.startsWith(p));
    let file = path.join(folders[prefix], decodeURIComponent(url.pathname.slice(prefix.length)));
    if (file.endsWith(path.sep) || url.pathname === prefix) file = path.join(file, 'index.html');
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
        'Cache-Control': cached ? 'no-cache' : 'no-store',
        'Content-Length': data.length,
      });
      response.end(data);
    });
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    port: server.address().port,
    requests,
    close: () =>
      new Promise((resolve) => {
        server.close(resolve);
        server.closeAllConnections();
      }),
  };
}

// A test file's bench: the page served and a browser, made before its tests
// (node:test's `before`) and closed after them (`after`); `open` opens the
// page in a new tab, as `openPage` does.
export function pageBench({ before, after }, launchOptions) {
  const bench = {
    server: null,
    browser: null,
    open: (viewport, options) => openPage(bench.browser, `${bench.server.url}/`, viewport, options),
  };
  before(async () => {
    bench.server = await serve();
    bench.browser = await launch(launchOptions);
  });
  after(async () => {
    await bench.browser?.close();
    await bench.server?.close();
  });
  return bench;
}

// `scrollbars`: the browser draws classic scroll bars, which take room from
// the page as a desktop browser's do (hidden by default in tests).
export async function launch({ scrollbars = false } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zor-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.ZOR_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args,
    ignoreDefaultArgs: ['--enable-automation', ...(scrollbars ? ['--hide-scrollbars'] : [])],
    defaultViewport: { width: 1024, height: 640 },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Opens the page and waits until the program waits for its first key; the
// browser's language Russian unless `language` says otherwise.
export async function openPage(browser, url, viewport, { language = 'ru-RU' } = {}) {
  const page = await browser.newPage();
  await setLanguage(page, language);
  if (viewport) await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.errors = errors;
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.zor && window.zor.whenWaiting);
  await settled(page);
  return page;
}

// The browser's language for the page, as navigator.language reports it.
export async function setLanguage(page, language) {
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setUserAgentOverride', {
    userAgent: await page.browser().userAgent(),
    acceptLanguage: `${language},${language.split('-')[0]}`,
  });
}

// Waits until the program waits for a key (or has ended) and xterm.js has
// parsed all it was sent.
export function settled(page) {
  return page.evaluate(() => window.zor.whenWaiting());
}

// Keys as a person types them: each string through the keyboard, each
// named key ({ key: 'Enter' }, { key: 'Backslash', ctrl: true }) pressed,
// { paste: text } in one piece; waits for the screen to settle after each.
export async function type(page, ...keys) {
  for (const k of keys) {
    if (typeof k === 'string') {
      for (const ch of k) {
        if (ch.charCodeAt(0) < 0x80) await page.keyboard.type(ch);
        else await typeOnLayout(page, ch);
        await settled(page);
      }
      continue;
    }
    if (k.paste !== undefined) {
      // Many keys in one piece, as a paste or keys typed ahead of a busy
      // program reach the terminal.
      await page.evaluate((text) => window.zor.terminal.input(text, true), k.paste);
      await settled(page);
      continue;
    }
    const mods = [];
    if (k.ctrl) mods.push('Control');
    if (k.shift) mods.push('Shift');
    if (k.alt) mods.push('Alt');
    for (const m of mods) await page.keyboard.down(m);
    await page.keyboard.press(k.key);
    for (const m of mods.reverse()) await page.keyboard.up(m);
    await settled(page);
  }
}

// A letter outside US ASCII as a keyboard with its layout sends it: a key
// down with the letter's text, then up (the driver's own typing would
// insert the text without a key).
async function typeOnLayout(page, ch) {
  page.layoutKeys ??= await page.createCDPSession();
  await page.layoutKeys.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch, unmodifiedText: ch });
  await page.layoutKeys.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
}

// Every cell of the 80 x 25 screen: glyph, foreground and background (the
// palette index, -1 for the terminal's default), blink; and the cursor.
export function readScreen(page) {
  return page.evaluate(() => {
    const term = window.zor.terminal;
    const buffer = term.buffer.active;
    const cell = buffer.getNullCell();
    const cells = [];
    for (let y = 0; y < term.rows; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      const row = [];
      for (let x = 0; x < term.cols; ++x) {
        line.getCell(x, cell);
        row.push({
          glyph: cell.getChars() || ' ',
          fg: cell.isFgDefault() ? -1 : cell.getFgColor(),
          bg: cell.isBgDefault() ? -1 : cell.getBgColor(),
          blink: cell.isBlink() !== 0,
        });
      }
      cells.push(row);
    }
    return { cells, cursor: { row: buffer.cursorY + 1, column: buffer.cursorX + 1 } };
  });
}

export function rowText(screen, row) {
  return screen.cells[row - 1].map((c) => c.glyph).join('');
}

export function screenText(screen) {
  return screen.cells.map((r) => r.map((c) => c.glyph).join('')).join('\n');
}

export function ended(page) {
  return page.evaluate(() => window.zor.ended);
}

export async function screenshot(page, name) {
  fs.mkdirSync(artefactDir, { recursive: true });
  const file = path.join(artefactDir, `${name}.png`);
  await page.screenshot({ path: file, fullPage: true });
  return file;
}
