// The designer's panel in headless Chromium: its tables and window.zor.design
// against the native program's `zor --design`, its field errors, the picture
// of the wave, its keyboard use and accessibility tree, and the keys kept
// apart from the program's.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import * as web from './browser.mjs';

const nativeZor = process.env.ZOR_NATIVE ?? path.join(web.root, 'build/check/zor');
const bannerText = 'Нажмите любую клавишу...';

const bench = web.pageBench({ before, after });

// The native program's answer: { code, output, error }, in the locale of
// the language.
function native(options, { json = false, language = 'ru' } = {}) {
  const args = ['--design', options.kind];
  for (const [name, value] of Object.entries(options)) if (name !== 'kind') args.push(`--${name}`, value);
  if (json) args.push('--json');
  const r = spawnSync(nativeZor, args, {
    encoding: 'utf8',
    env: { ...process.env, LANG: language === 'ru' ? 'ru_RU.UTF-8' : 'C.UTF-8', LC_ALL: '' },
  });
  return { code: r.status, output: r.stdout, error: r.stderr };
}

// Options of every kind and every mode: all parts given, all but one, none.
const requests = [
  { kind: 'ne555-astable', freq: '1 кГц', duty: '60%', 'r-range': '10k:100k' },
  { kind: 'ne555-astable', r1: '1k', r2: '10k', c1: '100n' },
  { kind: 'ne555-astable', freq: '1кГц', duty: '0.7', r1: '4,7 кОм', c1: '10n' },
  { kind: 'nand', r1: '4k7', c1: '100n' },
  { kind: 'nor', freq: '1k', c1: '0,1 мкФ', 'c-tolerance': '5' },
  { kind: 'not', freq: '50 Гц', series: 'E12', count: '3' },
  { kind: 'ne555', freq: '1 кГц', c1: '10n', series: 'E96' },
  { kind: 'multivibrator', freq: '3', 'cap-series': 'E12', 'c-range': '1u:100u', 'r-tolerance': '1' },
];

// Usage errors, each about one option.
const mistakes = [
  { options: { kind: 'nand', freq: '1k', r1: '4x7' }, option: 'r1' },
  { options: { kind: 'ne555-astable', freq: '1k', duty: '40%' }, option: 'duty' },
  { options: { kind: 'nor', freq: '1k', 'r-range': '1M:1k' }, option: 'r-range' },
  { options: { kind: 'multivibrator', freq: '1k', r1: '100nF' }, option: 'r1' },
];

const messageOf = (line) => line.trimEnd().replace(/^zor: /, '').replace(/; (справка: zor --design --help|see 'zor --design --help')$/, '');

test('window.zor.design gives the native program\'s JSON, and its usage errors', async () => {
  const page = await bench.open();
  for (const options of requests) {
    const mine = await page.evaluate((o) => window.zor.design(o), options);
    const theirs = native(options, { json: true });
    assert.equal(theirs.code, 0, theirs.error);
    assert.deepEqual(mine, JSON.parse(theirs.output), JSON.stringify(options));
  }
  for (const { options, option } of mistakes) {
    const mine = await page.evaluate((o) => window.zor.design(o).then(() => null, (e) => ({ message: e.message, option: e.option })), options);
    const theirs = native(options, { json: true });
    assert.equal(theirs.code, 2);
    // Under --json the native program also prints the error as an object.
    assert.deepEqual(JSON.parse(theirs.output), { error: messageOf(theirs.error), option });
    assert.deepEqual(mine, { message: messageOf(theirs.error), option }, JSON.stringify(options));
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Fills the panel as a person does: the kind chosen, each field typed.
async function fill(page, options) {
  await page.select('#design-kind', options.kind);
  for (const name of ['freq', 'duty', 'r1', 'r2', 'c1', 'r-range', 'c-range', 'r-tolerance', 'c-tolerance', 'count']) {
    const field = await page.$(`#design-${name}`);
    if (await field.evaluate((e) => e.disabled)) continue;
    await field.click({ clickCount: 3 });
    await page.keyboard.press('Backspace');
    if (options[name] !== undefined) await field.type(options[name]);
  }
  for (const name of ['series', 'cap-series']) await page.select(`#design-${name}`, options[name] ?? '');
}

async function submit(page) {
  await page.click('#design-run');
  await page.waitForFunction(() => !document.getElementById('design-run').disabled);
}

const tableText = (page) => page.$eval('#design-table', (e) => e.textContent);

test('the panel shows the native program\'s table for each kind, in Russian and in English', async () => {
  for (const language of ['ru', 'en']) {
    const page = await bench.open(undefined, { language: language === 'ru' ? 'ru-RU' : 'en-US' });
    assert.equal(await page.$eval('#design-heading', (e) => e.textContent), language === 'ru' ? 'Подбор элементов' : 'Choosing the parts');
    for (const options of language === 'ru' ? requests : requests.slice(0, 4)) {
      await fill(page, options);
      await submit(page);
      const theirs = native(options, { language });
      assert.equal(await tableText(page), theirs.output.replace(/\n$/, ''), `${language}: ${JSON.stringify(options)}`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

test('a field that does not read shows the designer\'s message beside it, and nothing else changes', async () => {
  const page = await bench.open();
  await fill(page, requests[0]);
  await submit(page);
  const state = () =>
    page.evaluate(() => ({
      table: document.getElementById('design-table').textContent,
      picture: document.getElementById('design-picture').innerHTML,
      values: [...document.querySelectorAll('#design-form input, #design-form select')].map((e) => e.value),
    }));
  for (const { options, option } of mistakes) {
    await fill(page, requests[0]);
    await submit(page);
    const before = await state();
    await fill(page, options);
    const typed = await state();
    await submit(page);
    const after = await state();
    assert.equal(after.table, before.table, 'the table stays');
    assert.equal(after.picture, before.picture, 'the picture stays');
    assert.deepEqual(after.values, typed.values, 'the fields stay as typed');
    const report = await page.evaluate(() =>
      [...document.querySelectorAll('#design-form [aria-invalid="true"]')].map((e) => ({
        name: e.name,
        message: document.getElementById(e.getAttribute('aria-describedby')).textContent,
        focused: document.activeElement === e,
      })),
    );
    assert.deepEqual(report, [{ name: option, message: messageOf(native(options).error), focused: true }], JSON.stringify(options));
  }
  // Mended, the message goes.
  await fill(page, requests[3]);
  await submit(page);
  assert.equal(await page.$$eval('#design-form [aria-invalid]', (all) => all.length), 0);
  assert.equal(await page.$$eval('.design-error', (all) => all.map((e) => e.textContent).join('')), '');
  await page.close();
});

// The picture's paths as points: [x, y] of each corner.
function corners(d) {
  return d
    .trim()
    .split(/\s*[ML]\s*/)
    .filter(Boolean)
    .map((p) => p.split(/\s+/).map(Number));
}

// The times of a wave's edges, from its path and the picture's scale:
// rising and falling edges, in order.
function edges(d, scale, left) {
  const points = corners(d);
  const found = [];
  for (let i = 1; i < points.length; ++i) {
    const [x0, y0] = points[i - 1];
    const [x1, y1] = points[i];
    if (x0 === x1 && y0 !== y1) found.push({ rising: y1 < y0, t: (x1 - left) / scale });
  }
  return found;
}

const close = (a, b, what) => assert.ok(Math.abs(a - b) <= Math.abs(b) * 1e-4 + 1e-15, `${what}: ${a} vs ${b}`);

test('the picture of the wave: two periods to scale from the JSON numbers, and its text alternative', async () => {
  const page = await bench.open();
  for (const options of [requests[1], requests[0], requests[3]]) {
    await fill(page, options);
    await submit(page);
    const json = JSON.parse(native(options, { json: true }).output);
    const pick = json.candidates ? 1 : -1;
    if (pick >= 0) await page.click(`#design-table .design-row:nth-of-type(${pick + 1})`);
    const d = pick >= 0 ? json.candidates[pick] : json;
    const picture = await page.evaluate(() => {
      const svg = document.querySelector('#design-picture svg');
      return {
        scale: Number(svg.dataset.scale),
        label: svg.getAttribute('aria-label'),
        title: svg.querySelector('title').textContent,
        role: svg.getAttribute('role'),
        wave: svg.querySelector('.wave').getAttribute('d'),
        faint: [...svg.querySelectorAll('.wave-faint')].map((p) => p.getAttribute('d')),
        texts: [...svg.querySelectorAll('text')].map((t) => t.textContent),
        pressed: [...document.querySelectorAll('.design-row')].map((r) => r.getAttribute('aria-pressed')),
        viewBox: svg.viewBox.baseVal.width,
        shown: svg.getBoundingClientRect().width,
        figure: document.getElementById('design-picture').getBoundingClientRect().width,
      };
    });
    const left = corners(picture.wave)[0][0];
    const high = d.high_s ?? d.period_s / 2;
    // Rising at 0, T, falling at the high time after each.
    const e = edges(picture.wave, picture.scale, left);
    assert.deepEqual(e.map((x) => x.rising), [true, false, true, false]);
    close(e[0].t, 0, 'first rise');
    close(e[1].t, high, 'first fall');
    close(e[2].t, d.period_s, 'second rise');
    close(e[3].t, d.period_s + high, 'second fall');
    // The faint waves: the shortest and the longest period.
    const periods = picture.faint.map((f) => edges(f, picture.scale, left)[2].t);
    close(periods[0], d.range.period_s[0], 'shortest period');
    close(periods[1], d.range.period_s[1], 'longest period');
    // The numbers written on it are the table's, and the text alternative
    // says them too.
    const table = await tableText(page);
    assert.equal(picture.role, 'img');
    assert.equal(picture.title, picture.label);
    const frequency = picture.texts.find((t) => t.startsWith('f = ')).slice(4);
    assert.ok(table.includes(frequency), `${frequency} in the table`);
    assert.ok(picture.label.includes(frequency) && picture.label.includes(picture.texts.find((t) => t.startsWith('T = ')).slice(4)));
    if (d.duty !== undefined) {
      const duty = picture.texts.find((t) => t.startsWith('заполнение')).slice('заполнение '.length);
      assert.ok(table.includes(duty) && picture.label.includes(duty), duty);
    }
    if (pick >= 0) assert.deepEqual(picture.pressed.map((p, i) => p === 'true' ? i : -1).filter((i) => i >= 0), [pick]);
    // It scales with the page.
    assert.ok(Math.abs(picture.shown - picture.figure) < 1, `${picture.shown} of ${picture.figure}`);
  }
  await page.close();
});

test('typing in the panel never reaches the program; the screen takes keys again when it has the focus', async () => {
  const page = await bench.open();
  const taken = [];
  await page.exposeFunction('taken', (d) => taken.push(d));
  await page.evaluate(() => window.zor.terminal.onData((d) => window.taken(d)));
  await page.click('#design-freq');
  await page.keyboard.type('1 кГц xyz');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('design-run').disabled);
  assert.deepEqual(taken, []);
  assert.ok(web.screenText(await web.readScreen(page)).includes(bannerText), 'still the banner');
  await page.tap('#screen');
  await web.type(page, ' ');
  assert.ok(web.screenText(await web.readScreen(page)).includes('Инструкция'));
  assert.deepEqual(taken, [' ']);
  await page.close();
});

test('the panel with the keyboard alone, from the screen on', async () => {
  const page = await bench.open();
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.className);
  assert.match(await focused(), /xterm-helper-textarea/);
  // Tab leaves the screen for the panel's first field, the kind.
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'design-kind');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'design-freq');
  await page.keyboard.type('2 кГц');
  await page.keyboard.press('Tab');
  await page.keyboard.type('75%');
  await page.keyboard.press('Enter');
  await page.waitForSelector('.design-row');
  assert.equal(await page.$eval('#design-status', (e) => e.textContent), 'Подобрано сочетаний: 5.');
  // On through the fields to the table's rows; Enter on the second shows
  // its wave.
  for (let i = 0; i < 40 && !(await focused()).includes('design-row'); ++i) await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  const pressed = await page.$$eval('.design-row', (rows) => rows.map((r) => r.getAttribute('aria-pressed')));
  assert.deepEqual(pressed.slice(0, 3), ['false', 'true', 'false']);
  const theirs = JSON.parse(native({ kind: 'ne555-astable', freq: '2 кГц', duty: '75%' }, { json: true }).output);
  assert.equal(await page.$eval('#design-picture .wave', (e) => Number(e.dataset.period)), theirs.candidates[1].period_s);
  // Shift-Tab back, and into the screen.
  await page.focus('#design-kind');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.match(await focused(), /xterm-helper-textarea/);
  await web.type(page, ' ');
  assert.ok(web.screenText(await web.readScreen(page)).includes('Инструкция'));
  await page.close();
});

test('every control in the accessibility tree has a name', async () => {
  const page = await bench.open();
  await fill(page, requests[0]);
  await submit(page);
  // And a field in error.
  await fill(page, mistakes[0].options);
  await submit(page);
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const controls = new Set(['button', 'textbox', 'combobox', 'listbox', 'checkbox', 'radio', 'slider', 'spinbutton', 'link', 'img', 'image']);
  const shown = nodes.filter((n) => !n.ignored && controls.has(n.role?.value));
  const nameless = shown.filter((n) => !n.name?.value?.trim()).map((n) => `${n.role.value} ${n.backendDOMNodeId}`);
  assert.deepEqual(nameless, []);
  const names = shown.map((n) => `${n.role.value}: ${n.name.value}`);
  for (const expected of ['combobox: Схема', 'textbox: Частота', 'textbox: R1', 'button: Подобрать', 'combobox: Ряд резисторов']) {
    assert.ok(names.includes(expected), `${expected} in\n${names.join('\n')}`);
  }
  assert.ok(names.some((n) => /^(img|image): Прямоугольный сигнал/.test(n)), `the picture in\n${names.join('\n')}`);
  // The field in error: its description is the designer's message.
  const r1 = nodes.find((n) => n.role?.value === 'textbox' && n.name?.value === 'R1');
  const properties = Object.fromEntries((r1.properties ?? []).map((p) => [p.name, p.value.value]));
  assert.equal(properties.invalid, 'true');
  assert.equal(r1.description?.value, messageOf(native(mistakes[0].options).error));
  await page.close();
});

test('the designer answers a mode-3 search of the two-resistor astable within 100 ms', async () => {
  const page = await bench.open();
  const options = { kind: 'ne555-astable', freq: '1 кГц', duty: '60%', series: 'E192', 'cap-series': 'E24' };
  const times = await page.evaluate(async (o) => {
    await window.zor.design({ kind: 'nand', r1: '1k', c1: '1u' });
    const t = [];
    for (let i = 0; i < 3; ++i) {
      const start = performance.now();
      await window.zor.design(o);
      t.push(performance.now() - start);
    }
    return t;
  }, options);
  // The best of three, on a machine others share.
  assert.ok(Math.min(...times) <= 100, JSON.stringify(times));
  await page.close();
});

test('each row offers its netlist, the bytes of --netlist --pick N, and the wave marks the simulated band', async () => {
  const page = await bench.open();
  for (const options of [requests[6], requests[3]]) {
    await fill(page, options);
    await submit(page);
    const files = await page.evaluate(async () => {
      const blobs = [];
      const original = URL.createObjectURL;
      URL.createObjectURL = (b) => {
        blobs.push(b);
        return original.call(URL, b);
      };
      const links = [...document.querySelectorAll('#design-netlists a')];
      for (const a of links) {
        const before = blobs.length;
        a.click();
        while (blobs.length === before) await new Promise((r) => setTimeout(r, 20));
      }
      URL.createObjectURL = original;
      return Promise.all(blobs.map(async (b, i) => ({ name: links[i].getAttribute('download'), text: await b.text() })));
    });
    const json = JSON.parse(native(options, { json: true }).output);
    const rows = json.candidates ? json.candidates.length : 1;
    assert.equal(files.length, rows);
    for (let i = 0; i < rows; ++i) {
      const args = ['--design', options.kind];
      for (const [name, value] of Object.entries(options)) if (name !== 'kind') args.push(`--${name}`, value);
      args.push('--netlist', ...(json.candidates ? [`--pick=${i + 1}`] : []));
      const r = spawnSync(nativeZor, args, { encoding: 'utf8', env: { ...process.env, LANG: 'ru_RU.UTF-8', LC_ALL: '' } });
      assert.equal(r.status, 0, r.stderr);
      assert.equal(files[i].text, r.stdout, `${JSON.stringify(options)} row ${i + 1}`);
      assert.ok(files[i].name.endsWith('.cir'));
    }
    // The band of the first row beside the wave.
    const band = await page.$eval('#design-picture .wave-band', (e) => e.dataset.band);
    assert.equal(band, json.simulated_bands.find((b) => b.rows.includes(1)).ratio.join(':'));
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});
