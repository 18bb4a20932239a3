// The page as an installable app: its manifest and icons, and its service
// worker, which keeps the page working with no network after the first
// visit and replaces a build whole by the next one.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as web from './browser.mjs';
import { decodePng } from './pixels.mjs';

const enter = { key: 'Enter' };
const bannerText = 'Нажмите любую клавишу...';

let browser;
let folder;

before(async () => {
  browser = await web.launch();
  // A copy of the built page, to be rebuilt with changes here.
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zor-offline-'));
  for (const name of fs.readdirSync(web.pageDir)) fs.copyFileSync(path.join(web.pageDir, name), path.join(folder, name));
});

after(async () => {
  await browser?.close();
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

// A rebuild of the copy: `change` edits its files, then the worker is made
// for them as the build makes it.
function rebuild(change) {
  change(folder);
  execFileSync('/usr/bin/python3', [path.join(web.root, 'scripts/page-worker'), folder, '1.1']);
}

const cacheNameOf = (dir) => /const cacheName = '([^']+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];

// Reloads `page` until `ready` holds in it: the page may reload itself on
// the way, when a new build's worker takes over.
async function reloadUntil(page, ready, what) {
  const deadline = Date.now() + 15000;
  await page.reload({ waitUntil: 'load' });
  for (;;) {
    try {
      if (await page.evaluate(ready)) return;
    } catch {
      // the page reloading meanwhile
    }
    if (Date.now() > deadline) throw new Error(`not within 15 s: ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

test('after the first visit the page opens and calculates with no server; a rebuild then replaces it whole', { timeout: 90000 }, async () => {
  let server = await web.serve({ '/': folder });
  const { port } = server;
  const page = await web.openPage(browser, `${server.url}/`);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const first = cacheNameOf(folder);
  assert.match(first, /^zor-1\.1-[0-9a-f]{16}$/);
  assert.deepEqual(await page.evaluate(() => caches.keys()), [first]);

  // No network: the server gone, the page still opens and runs a whole
  // calculation.
  await server.close();
  const served = [];
  page.on('response', (r) => {
    if (r.url().startsWith('http')) served.push({ url: r.url(), worker: r.fromServiceWorker() });
  });
  await reloadUntil(page, () => window.zor?.whenWaiting !== undefined, 'the page offline');
  await web.settled(page);
  assert.ok(web.screenText(await web.readScreen(page)).includes(bannerText));
  assert.ok(served.length >= 6 && served.every((r) => r.worker), JSON.stringify(served));
  await web.type(page, ' ', enter, 'l', 'a', '1000', enter, '1', enter);
  assert.ok(web.screenText(await web.readScreen(page)).includes(' Частота равна =520.00Hz'));
  assert.deepEqual(page.errors, []);

  // A rebuild with a change, the server back: the next visit finds the new
  // worker, which holds every new file before it takes over the page (at
  // the banner, untouched) and the page reloads from it.
  rebuild((dir) => fs.appendFileSync(path.join(dir, 'page.js'), '\nwindow.zorBuild = 2;\n'));
  const second = cacheNameOf(folder);
  assert.notEqual(second, first);
  server = await web.serve({ '/': folder }, port);
  await reloadUntil(page, () => window.zorBuild === 2 && navigator.serviceWorker.controller !== null, 'the new build');
  assert.deepEqual(await page.evaluate(() => caches.keys()), [second], 'the old build is gone');
  // Every file the page has is the new build's.
  const pageJs = await page.evaluate(async () => (await fetch('page.js')).text());
  assert.equal(pageJs, fs.readFileSync(path.join(folder, 'page.js'), 'utf8'));

  // A server half-way through a build, its files not those the new worker
  // names: the worker is refused and the page stays whole on the last build.
  rebuild((dir) => fs.appendFileSync(path.join(dir, 'page.js'), '\nwindow.zorBuild = 3;\n'));
  fs.appendFileSync(path.join(folder, 'zor.css'), '\n/* from a later build */\n');
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.zor?.whenWaiting);
  // The update tried to the end: the new worker installed, or refused.
  const outcome = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    while (registration.installing) await new Promise((r) => setTimeout(r, 50));
    return { waiting: registration.waiting !== null, active: registration.active?.scriptURL ?? null };
  });
  assert.equal(outcome.waiting, false, 'the worker of the mixed files is refused');
  assert.equal(await page.evaluate(() => window.zorBuild), 2);
  assert.deepEqual(await page.evaluate(() => caches.keys()), [second]);
  await server.close();
  await page.close();
});

test('the first visit downloads each file once: the worker fills its cache from what the page fetched', { timeout: 30000 }, async () => {
  // The build as it stands (the copy above is left half-way through one).
  const server = await web.serve({ '/': web.pageDir }, 0, { cached: true });
  const page = await web.openPage(browser, `${server.url}/`);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cached = await page.evaluate(async () => (await caches.open((await caches.keys())[0]).then((c) => c.keys())).length);
  const names = fs.readdirSync(web.pageDir).filter((n) => n !== 'sw.js');
  assert.equal(cached, names.length, 'the worker holds every file');
  const counts = Object.fromEntries(server.requests);
  const twice = Object.entries(counts).filter(([, n]) => n > 1);
  assert.deepEqual(twice, [], JSON.stringify(counts));
  for (const name of names) assert.equal(counts[name === 'index.html' ? '/' : `/${name}`] ?? counts[`/${name}`], 1, `${name}: ${JSON.stringify(counts)}`);
  await page.close();
  await server.close();
});

test('the manifest names the app in the browser\'s language, with its icons and the screen\'s blue', async () => {
  const server = await web.serve({ '/': folder });
  for (const [language, lang, name] of [
    ['ru-RU', 'ru', 'zor: расчёт генераторов прямоугольных импульсов'],
    ['en-GB', 'en', 'zor: square-wave generator calculator'],
  ]) {
    const page = await web.openPage(browser, `${server.url}/`, undefined, { language });
    const cdp = await page.createCDPSession();
    await page.waitForSelector('link[rel=manifest]');
    const { url, errors, data } = await cdp.send('Page.getAppManifest');
    assert.deepEqual(errors, [], url);
    const manifest = JSON.parse(data);
    assert.equal(manifest.lang, lang);
    assert.equal(manifest.name, name);
    assert.equal(await page.evaluate(() => document.documentElement.lang), lang);
    assert.equal(manifest.theme_color, '#0000aa');
    assert.equal(await page.$eval('meta[name=theme-color]', (e) => e.content), '#0000aa');
    for (const icon of manifest.icons) {
      const image = decodePng(fs.readFileSync(path.join(folder, icon.src)));
      assert.equal(`${image.width}x${image.height}`, icon.sizes);
    }
    await page.close();
  }
  await server.close();
});
