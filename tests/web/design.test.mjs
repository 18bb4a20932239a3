// The designer's panel in headless Chromium: its tables and window.zor.design
// against the native program's `zor --design`, its field errors, the picture
// of the wave, its keyboard use and accessibility tree, and the keys kept
// apart from the program's.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as web from './browser.mjs';
import { luminance, contrast } from './pixels.mjs';

const nativeZor = process.env.ZOR_NATIVE ?? path.join(web.root, 'build/check/zor');
const bannerText = 'Нажмите любую клавишу...';

const bench = web.pageBench({ before, after });

// The native program's answer: { code, output, error }, in the locale of
// the language.
function native(options, { json = false, language = 'ru' } = {}) {
  const args = ['--design', options.kind];
  for (const [name, value] of Object.entries(options)) if (name !== 'kind') args.push(...(value === true ? [`--${name}`] : [`--${name}`, value]));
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
  // Beyond what the ranges reach: a warning.
  { kind: 'multivibrator', freq: '0.0001' },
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
  for (const name of ['freq', 'duty', 'pulse', 'r1', 'r2', 'c1', 'r-range', 'c-range', 'r-tolerance', 'c-tolerance', 'count']) {
    const field = await page.$(`#design-${name}`);
    if (await field.evaluate((e) => e.disabled)) continue;
    await field.click({ clickCount: 3 });
    await page.keyboard.press('Backspace');
    if (options[name] !== undefined) await field.type(options[name]);
  }
  for (const name of ['series', 'cap-series']) await page.select(`#design-${name}`, options[name] ?? '');
  await page.$eval('#design-stock', (e) => (e.value = ''));
  await page.$eval('#design-combine', (e) => (e.checked = false));
}

async function submit(page) {
  await page.click('#design-run');
  await page.waitForFunction(() => !document.getElementById('design-run').disabled);
}

// The answer as the page shows it: the lines above the table, and each row
// of the table as its cells (the heading's first, for a screen reader only,
// left out).
const shownAnswer = (page) =>
  page.$eval('#design-table', (e) => ({
    above: e.querySelector('.design-above')?.textContent ?? null,
    rows: [...e.querySelectorAll('tr')].map((r) =>
      [...r.children].filter((c) => !c.classList.contains('design-row-actions')).map((c) => (c.querySelector('.design-unseen') ? '' : c.textContent)),
    ),
    below: e.querySelector('.design-below')?.textContent ?? null,
  }));

// The native text in the same form: the table's cells are what its runs of
// two blanks or more separate.
// A row's notes (its indented lines) are rows of one cell after it; a line
// after the rows that is neither is a note on the table.
// The table is the block (between blank lines) after the lines above it;
// what follows the table's rows, and any later block, is below it.
function nativeAnswer(text) {
  const blocks = text.replace(/\n$/, '').split('\n\n').map((b) => b.split('\n'));
  const [aboveLines, table, ...later] = blocks.length > 1 ? blocks : [null, ...blocks];
  const numbered = table.some((l) => /^\d+ /.test(l));
  const last = numbered ? table.findLastIndex((l) => /^(\d+ | )/.test(l)) : table.length - 1;
  const below = [...table.slice(last + 1), ...later.flatMap((b, i) => (i > 0 || last < table.length - 1 ? ['', ...b] : b))];
  return {
    above: aboveLines ? aboveLines.join('\n') : null,
    rows: table.slice(0, last + 1).map((l) => (/^ /.test(l) && numbered && l !== table[0] ? [l.trim()] : l.trim().split(/\s{2,}/))),
    below: below.length > 0 ? below.join('\n') : null,
  };
}
const withoutEmpty = (answer) => ({ ...answer, rows: answer.rows.map((r) => r.filter((c) => c !== '')) });

test('the panel shows the native program\'s table for each kind, in Russian and in English', async () => {
  for (const language of ['ru', 'en']) {
    const page = await bench.open(undefined, { language: language === 'ru' ? 'ru-RU' : 'en-US' });
    assert.equal(await page.$eval('#design-heading', (e) => e.textContent), language === 'ru' ? 'Подбор элементов' : 'Choosing the parts');
    for (const options of language === 'ru' ? requests : requests.slice(0, 4)) {
      await fill(page, options);
      await submit(page);
      const theirs = native(options, { language });
      assert.deepEqual(withoutEmpty(await shownAnswer(page)), nativeAnswer(theirs.output), `${language}: ${JSON.stringify(options)}`);
      // The designer's warnings marked as such.
      const warnings = theirs.output.split('\n').filter((l) => /^(внимание|warning):/.test(l));
      assert.deepEqual(await page.$$eval('.design-warning', (all) => all.map((e) => e.textContent)), warnings);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

// The designer's message as the page words it: each option it names called
// by its field's label.
const labelled = (page, message) =>
  page.evaluate(
    (message, quote) =>
      message.replace(/--([a-z0-9-]+)/g, (all, name) => {
        const label = document.querySelector(`label[for="design-${name}"]`);
        return label ? quote.replace('X', label.textContent) : all;
      }),
    message,
    '«X»',
  );

test('a field that does not read shows the designer\'s message beside it, named as the page names the field, and clears the last answer', async () => {
  const page = await bench.open();
  const state = () =>
    page.evaluate(() => ({
      table: document.getElementById('design-table').textContent,
      picture: document.getElementById('design-picture').textContent,
      status: document.getElementById('design-status').textContent,
      values: [...document.querySelectorAll('#design-form input, #design-form select')].map((e) => e.value),
    }));
  for (const { options, option } of mistakes) {
    await fill(page, requests[0]);
    await submit(page);
    assert.notEqual((await state()).table, '');
    await fill(page, options);
    const typed = await state();
    await submit(page);
    const after = await state();
    assert.deepEqual([after.table, after.picture, after.status], ['', '', ''], 'the last answer goes');
    assert.deepEqual(after.values, typed.values, 'the fields stay as typed');
    const report = await page.evaluate(() =>
      [...document.querySelectorAll('#design-form [aria-invalid="true"]')].map((e) => ({
        name: e.name,
        message: document.getElementById(e.getAttribute('aria-describedby')).textContent,
        focused: document.activeElement === e,
      })),
    );
    const expected = await labelled(page, messageOf(native(options).error));
    assert.doesNotMatch(expected, /--/);
    assert.deepEqual(report, [{ name: option, message: expected, focused: true }], JSON.stringify(options));
  }
  // A control character refused as part of its field's value: a NUL would
  // otherwise end the word and start another option.
  await fill(page, { kind: 'nand', r1: '4k7', c1: '1u' });
  await page.$eval('#design-r1', (e) => (e.value = '4k7\u0000--c1=100n'));
  await submit(page);
  const refused = await page.evaluate(() => ({
    invalid: [...document.querySelectorAll('#design-form [aria-invalid="true"]')].map((e) => e.name),
    message: document.getElementById('design-r1-error').textContent,
    table: document.getElementById('design-table').textContent,
  }));
  assert.deepEqual(refused.invalid, ['r1']);
  assert.match(refused.message, /^«R1, Ом»: .*U\+0000/);
  assert.equal(refused.table, '');
  // A bare capacitance in the unit the label names.
  assert.equal((await page.evaluate(() => window.zor.design({ kind: 'nand', r1: '1k', c1: '1' }))).c1_farads, 1e-6);
  for (const text of ['4k7\u0000--c1=100n', '1k\t', '1\u0085k', '\u001b[2J']) {
    const e = await page.evaluate((t) => window.zor.design({ kind: 'nand', r1: t, c1: '1u' }).then(() => null, (e) => e.option), text);
    assert.equal(e, 'r1', JSON.stringify(text));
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


// The picture as drawn: its size, paths, words and their sizes on the page.
const pictureOf = (page) =>
  page.evaluate(() => {
    const svg = document.querySelector('#design-picture .design-wave');
    const shownScale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
    const faint = svg.querySelector('.wave-faint');
    return {
      width: svg.viewBox.baseVal.width,
      height: svg.viewBox.baseVal.height,
      label: svg.getAttribute('aria-label'),
      title: svg.querySelector('title').textContent,
      role: svg.getAttribute('role'),
      wave: svg.querySelector('.wave').getAttribute('d'),
      faint: [...svg.querySelectorAll('.wave-faint')].map((p) => p.getAttribute('d')),
      texts: [...svg.querySelectorAll('text')].map((t) => {
        const box = t.getBBox();
        return { text: t.textContent, size: parseFloat(getComputedStyle(t).fontSize) * shownScale, left: box.x, right: box.x + box.width, top: box.y, bottom: box.y + box.height };
      }),
      faintColour: getComputedStyle(faint).stroke,
      faintOpacity: Number(getComputedStyle(faint).opacity) * Number(getComputedStyle(faint).strokeOpacity),
      background: getComputedStyle(svg).backgroundColor,
      pressed: [...document.querySelectorAll('.design-row')].map((r) => r.getAttribute('aria-pressed')),
      shown: svg.getBoundingClientRect().width,
      box: svg.parentElement.getBoundingClientRect().width,
    };
  });

test('the picture of the wave: two periods to the scale of its own width, the table\'s digits, and its text alternative', async () => {
  const page = await bench.open();
  // A candidate's row, a request with every part given, and rows of every
  // candidate, whose frequencies the table rounds.
  for (const options of [requests[1], requests[0], requests[3], requests[5], requests[7]]) {
    await fill(page, options);
    await submit(page);
    const json = JSON.parse(native(options, { json: true }).output);
    const answer = await shownAnswer(page);
    const frequencyColumn = answer.rows[0].indexOf('частота');
    for (const pick of json.candidates ? json.candidates.map((c, i) => i) : [-1]) {
      if (pick >= 0) await (await page.$$('#design-table .design-row'))[pick].click();
      const d = pick >= 0 ? json.candidates[pick] : json;
      const picture = await pictureOf(page);
      const left = corners(picture.wave)[0][0];
      // Two of the slowest periods fill the width between equal margins:
      // the scale follows from the picture's width, not from the page.
      const slowest = Math.max(d.range.period_s[1], d.period_s);
      const scale = (picture.width - 2 * left) / (2 * slowest);
      const high = d.high_s ?? d.period_s / 2;
      const e = edges(picture.wave, scale, left);
      assert.deepEqual(e.map((x) => x.rising), [true, false, true, false]);
      close(e[0].t, 0, 'first rise');
      close(e[1].t, high, 'first fall');
      close(e[2].t, d.period_s, 'second rise');
      close(e[3].t, d.period_s + high, 'second fall');
      const periods = picture.faint.map((f) => edges(f, scale, left)[2].t);
      close(periods[0], d.range.period_s[0], 'shortest period');
      close(periods[1], d.range.period_s[1], 'longest period');
      // Everything inside the picture: the slowest wave and every word.
      for (const [x, y] of [picture.wave, ...picture.faint].flatMap(corners)) {
        assert.ok(x >= 0 && x <= picture.width && y >= 0 && y <= picture.height, `${x}, ${y} in ${picture.width} x ${picture.height}`);
      }
      for (const t of picture.texts) {
        assert.ok(t.left >= 0 && t.right <= picture.width + 0.5 && t.top >= 0 && t.bottom <= picture.height + 0.5, JSON.stringify(t));
      }
      // The frequency written as the table writes it, for this row.
      const frequency = picture.texts.find((t) => t.text.startsWith('f = ')).text.slice(4);
      const tableFrequency = pick >= 0 ? answer.rows.filter((r) => /^\d+$/.test(r[0]))[pick][frequencyColumn] : answer.rows.find((r) => r[0] === 'частота')[1];
      assert.equal(frequency, tableFrequency, JSON.stringify(options));
      assert.equal(picture.role, 'img');
      assert.equal(picture.title, picture.label);
      assert.ok(picture.label.includes(frequency) && picture.label.includes(picture.texts.find((t) => t.text.startsWith('T = ')).text.slice(4)));
      if (d.duty !== undefined) {
        const duty = picture.texts.find((t) => t.text.startsWith('заполнение')).text.slice('заполнение '.length);
        assert.ok(answer.rows.flat().includes(duty) || answer.rows.some((r) => r.includes(duty)), duty);
        assert.ok(picture.label.includes(duty), duty);
      }
      if (pick >= 0) assert.deepEqual(picture.pressed.map((p, i) => (p === 'true' ? i : -1)).filter((i) => i >= 0), [pick]);
      // Drawn at the width it is shown.
      assert.ok(Math.abs(picture.shown - picture.box) < 1.5, `${picture.shown} of ${picture.box}`);
    }
  }
  await page.close();
});

test('on a phone the pictures\' words are 12 px or more and the tolerance waves stand out; the table scrolls within the panel, its first column kept', async () => {
  const page = await bench.open({ width: 320, height: 568, isMobile: true, hasTouch: true });
  for (const options of [requests[0], requests[3], requests[7]]) {
    await fill(page, options);
    await submit(page);
    const picture = await pictureOf(page);
    for (const t of picture.texts) assert.ok(t.size >= 12, `${t.text}: ${t.size} px`);
    const circuitWords = await page.$$eval('#design-picture .design-circuit text', (all) => {
      const svg = document.querySelector('#design-picture .design-circuit');
      const scale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
      return all.map((t) => ({ text: t.textContent, size: parseFloat(getComputedStyle(t).fontSize) * scale }));
    });
    assert.ok(circuitWords.length > 0);
    for (const t of circuitWords) assert.ok(t.size >= 12, `${t.text}: ${t.size} px`);
    assert.equal(picture.faintOpacity, 1);
    assert.ok(contrast(picture.faintColour, picture.background) >= 3, `${picture.faintColour} on ${picture.background}`);
    const table = await page.evaluate(() => {
      const scroller = document.querySelector('.design-table-scroll');
      scroller.scrollLeft = scroller.scrollWidth;
      const picked = document.querySelector('tr.design-picked > th');
      if (!picked) return { wider: false, pageWidth: document.documentElement.scrollWidth };
      const mark = picked.getBoundingClientRect();
      const box = scroller.getBoundingClientRect();
      return { wider: scroller.scrollWidth > scroller.clientWidth, pageWidth: document.documentElement.scrollWidth, mark: { left: mark.left, right: mark.right }, box: { left: box.left, right: box.right } };
    });
    assert.ok(table.pageWidth <= 320, `no sideways scrolling of the page: ${table.pageWidth}`);
    if (table.wider) assert.ok(table.mark.left >= table.box.left - 0.5 && table.mark.right <= table.box.right, JSON.stringify(table));
  }
  await web.screenshot(page, 'designer-phone-320');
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

test('the accessibility tree: every control named, the screen a named region, the table\'s rows with their headers', async () => {
  const page = await bench.open();
  await fill(page, requests[0]);
  await submit(page);
  const cdp = await page.createCDPSession();
  const tree = async () => (await cdp.send('Accessibility.getFullAXTree')).nodes;
  let nodes = await tree();
  const controls = new Set(['button', 'textbox', 'combobox', 'listbox', 'checkbox', 'radio', 'slider', 'spinbutton', 'link', 'img', 'image']);
  const shown = nodes.filter((n) => !n.ignored && controls.has(n.role?.value));
  const nameless = shown.filter((n) => !n.name?.value?.trim()).map((n) => `${n.role.value} ${n.backendDOMNodeId}`);
  assert.deepEqual(nameless, []);
  const names = shown.map((n) => `${n.role.value}: ${n.name.value}`);
  for (const expected of ['combobox: Схема', 'textbox: Частота', 'textbox: R1, Ом', 'textbox: C1 (без единиц — мкФ)', 'button: Подобрать', 'combobox: Ряд резисторов', 'textbox: Ввод для программы', 'button: Копировать таблицу']) {
    assert.ok(names.includes(expected), `${expected} in\n${names.join('\n')}`);
  }
  assert.ok(names.some((n) => /^(img|image): Прямоугольный сигнал/.test(n)), `the wave in\n${names.join('\n')}`);
  const answer = await shownAnswer(page);
  const [, r1, r2, c1] = answer.rows[1];
  assert.ok(names.includes(`image: Схема: мультивибратор на таймере NE555 с R1 и R2; R1 ${r1}, R2 ${r2}, C1 ${c1}.`), `the circuit in\n${names.join('\n')}`);
  assert.ok(nodes.some((n) => n.role?.value === 'region' && n.name?.value === 'Экран программы'), 'the screen, a named region');
  // A row of the table read with its columns' names: its header cell, then
  // a cell under each heading.
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const kids = (n) => (n.childIds ?? []).map((id) => byId.get(id)).filter((c) => c && !c.ignored);
  const headers = nodes.filter((n) => n.role?.value === 'columnheader').map((n) => n.name?.value ?? '');
  for (const h of ['R1', 'R2', 'C1', 'частота']) assert.ok(headers.includes(h), `${h} in ${headers}`);
  const first = nodes.find((n) => n.role?.value === 'row' && kids(n)[0]?.role?.value === 'rowheader' && kids(n)[0].name?.value.includes('1'));
  assert.ok(first, 'a row with its row header');
  const cells = kids(first).map((c) => `${headers[kids(first).indexOf(c)]} ${c.name?.value ?? ''}`.trim());
  assert.deepEqual(cells.slice(1, 4), [`R1 ${r1}`, `R2 ${r2}`, `C1 ${c1}`], JSON.stringify(kids(first).map((c) => [c.role?.value, c.name?.value])));
  // A field in error: its description is the designer's message.
  await fill(page, mistakes[0].options);
  await submit(page);
  nodes = await tree();
  const field = nodes.find((n) => n.role?.value === 'textbox' && n.name?.value === 'R1, Ом');
  const properties = Object.fromEntries((field.properties ?? []).map((p) => [p.name, p.value.value]));
  assert.equal(properties.invalid, 'true');
  assert.equal(field.description?.value, await labelled(page, messageOf(native(mistakes[0].options).error)));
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

test('the inputs live in the address: a reload or a shared link brings them back and runs the design', async () => {
  const page = await bench.open();
  const options = { kind: 'ne555-astable', freq: '38 кГц', duty: '60%', series: 'E12' };
  await fill(page, options);
  await submit(page);
  const hash = await page.evaluate(() => location.hash);
  assert.equal(new URLSearchParams(hash.slice(1)).get('freq'), '38 кГц');
  const table = await shownAnswer(page);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => document.querySelector('#design-table tr'));
  assert.deepEqual(await shownAnswer(page), table, 'the same answer after a reload');
  assert.equal(await page.$eval('#design-freq', (e) => e.value), '38 кГц');
  assert.equal(await page.$eval('#design-series', (e) => e.value), 'E12');
  // A link as a person writes it, the per cent sign as it stands.
  const link = await bench.browser.newPage();
  await web.setLanguage(link, 'ru-RU');
  const linkErrors = [];
  link.on('pageerror', (e) => linkErrors.push(String(e)));
  await link.goto(`${bench.server.url}/#kind=nand&freq=1k&series=E12&count=2`, { waitUntil: 'load' });
  await link.waitForFunction(() => document.querySelector('#design-table tr'));
  assert.deepEqual(withoutEmpty(await shownAnswer(link)), nativeAnswer(native({ kind: 'nand', freq: '1k', series: 'E12', count: '2' }).output));
  await link.evaluate(() => (location.hash = '#kind=ne555-astable&freq=38k&duty=33%'));
  await link.waitForFunction(() => document.getElementById('design-duty').value === '33%');
  await link.waitForFunction(() => document.querySelector('#design-results:not([hidden])') || document.getElementById('design-duty-error').textContent !== '');
  assert.deepEqual(linkErrors, []);
  await link.close();
  await page.close();
});

test('the copy button puts the table on the clipboard, tab-separated', async () => {
  const page = await bench.open();
  await bench.browser.defaultBrowserContext().overridePermissions(bench.server.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await fill(page, requests[0]);
  await submit(page);
  await page.click('#design-copy');
  await page.waitForFunction(() => document.querySelector('.design-copy-status').textContent !== '');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  const lines = copied.replace(/\n$/, '').split('\n').map((l) => l.split('\t'));
  const theirs = nativeAnswer(native(requests[0]).output);
  const rows = lines.slice(1).map((l) => l.filter((c) => c !== ''));
  assert.deepEqual(rows, [...theirs.rows.slice(1), ...(theirs.below ? theirs.below.split('\n').filter((l) => l !== '').map((l) => [l]) : [])]);
  assert.deepEqual(lines[0].slice(1), theirs.rows[0]);
  assert.equal(lines[0][0], '№');
  // Each row's cells in the heading's columns, its notes in the second.
  const table = lines.slice(1).filter((l) => l.length > 1);
  assert.ok(table.every((l) => l.length === lines[0].length), 'every line of the table as many cells');
  await page.close();
});

test('the answer follows the fields as they are typed; a field that does not read yet keeps the last answer until the typing stops', async () => {
  const page = await bench.open();
  await page.select('#design-kind', 'nand');
  await page.click('#design-freq');
  await page.keyboard.type('1k');
  await page.waitForFunction(() => document.querySelector('#design-table tr'));
  const first = await shownAnswer(page);
  assert.deepEqual(withoutEmpty(first), nativeAnswer(native({ kind: 'nand', freq: '1k' }).output));
  // A letter more: the message at once, the last answer dimmed, then gone.
  await page.keyboard.type('x');
  await page.waitForFunction(() => document.getElementById('design-freq-error').textContent !== '');
  const during = await page.evaluate(() => ({
    hidden: document.getElementById('design-results').hidden,
    stale: document.getElementById('design-results').classList.contains('design-stale'),
    focused: document.activeElement.id,
  }));
  assert.deepEqual(during, { hidden: false, stale: true, focused: 'design-freq' });
  await page.waitForFunction(() => document.getElementById('design-results').hidden, { timeout: 5000 });
  // Mended, the answer is back.
  await page.keyboard.press('Backspace');
  await page.waitForFunction(() => !document.getElementById('design-results').hidden);
  assert.deepEqual(await shownAnswer(page), first);
  assert.equal(await page.$eval('#design-freq-error', (e) => e.textContent), '');
  await page.close();
});

test('each kind\'s circuit drawn with its parts\' values, and a text alternative that says them', async () => {
  const page = await bench.open({ width: 1400, height: 900 });
  const kinds = [['nand', {}], ['nor', {}], ['not', {}], ['ne555', {}], ['multivibrator', {}], ['ne555-astable', { r2: '22k' }], ['ne555-astable-diode', { r2: '22k' }], ['ne555-monostable', {}]];
  // Every kind the designer describes has its drawing.
  const described = await page.evaluate(() => window.zor.description.kinds.map((k) => k.name));
  assert.deepEqual(described.filter((k) => !kinds.some(([name]) => name === k)), []);
  for (const [kind, extra] of kinds) {
    const options = { kind, r1: '4k7', c1: '100n', ...extra };
    await fill(page, options);
    await submit(page);
    const circuit = await page.evaluate(() => {
      const svg = document.querySelector('#design-picture .design-circuit');
      const box = svg.viewBox.baseVal;
      return {
        kind: svg.dataset.kind,
        label: svg.getAttribute('aria-label'),
        texts: [...svg.querySelectorAll('text')].map((t) => t.textContent),
        outside: [...svg.querySelectorAll('text, rect, path')].filter((e) => {
          const b = e.getBBox();
          const m = e.closest('g').transform.baseVal.consolidate()?.matrix ?? { e: 0, f: 0 };
          return b.x + m.e < -0.5 || b.y + m.f < -0.5 || b.x + m.e + b.width > box.width + 0.5 || b.y + m.f + b.height > box.height + 0.5;
        }).map((e) => e.textContent || e.getAttribute('d') || e.tagName),
        // Words written over one another.
        overlapping: (() => {
          const boxes = [...svg.querySelectorAll('text')].map((t) => ({ text: t.textContent, b: t.getBBox() }));
          const found = [];
          for (let i = 0; i < boxes.length; ++i) {
            for (let j = i + 1; j < boxes.length; ++j) {
              const [p, q] = [boxes[i].b, boxes[j].b];
              // (A box holds the line's whole height: neighbouring lines may touch.)
              if (p.x < q.x + q.width - 1 && q.x < p.x + p.width - 1 && p.y < q.y + q.height - 5 && q.y < p.y + p.height - 5) found.push(`${boxes[i].text} / ${boxes[j].text}`);
            }
          }
          return found;
        })(),
      };
    });
    assert.deepEqual(circuit.overlapping, [], kind);
    assert.equal(circuit.kind, kind);
    assert.deepEqual(circuit.outside, [], kind);
    const values = [['R1', '4,7 кОм'], ...(extra.r2 ? [['R2', '22 кОм']] : []), ['C1', '100 нФ']];
    for (const [name, value] of values) {
      // The multivibrator's R1 and C1 are its pairs R2 = R3 and C1 = C2.
      if (kind !== 'multivibrator') assert.ok(circuit.texts.some((t) => t.includes(name)), `${kind}: ${name}`);
      assert.ok(circuit.texts.some((t) => t.includes(value)), `${kind}: ${value} in ${circuit.texts}`);
      assert.ok(circuit.label.includes(`${name} ${value}`), circuit.label);
    }
    await web.screenshot(page, `circuit-${kind}`);
  }
  await page.close();
});

test('a one-shot\'s pulse drawn to scale from the trigger, its tolerances behind it, with the table\'s digits', async () => {
  const page = await bench.open();
  const options = { kind: 'ne555-monostable', pulse: '1 мс', count: '2' };
  await fill(page, options);
  await submit(page);
  const json = JSON.parse(native(options, { json: true }).output);
  const answer = await shownAnswer(page);
  const column = answer.rows[0].indexOf('импульс');
  for (const pick of [0, 1]) {
    await (await page.$$('#design-table .design-row'))[pick].click();
    const d = json.candidates[pick];
    const picture = await pictureOf(page);
    const rises = (path) => edges(path, 1, 0).map((e) => e.t);
    // Each path rises at the trigger and falls after its pulse; the time
    // scale follows from the longest pulse ending at four fifths of the
    // width between the margins.
    const left = corners(picture.wave)[0][0];
    const [trigger, fall] = rises(picture.wave);
    const span = picture.width - 2 * left;
    const scale = (span * 0.6) / Math.max(d.range.pulse_s[1], d.pulse_s);
    close(trigger, left + span * 0.2, 'the trigger');
    close((fall - trigger) / scale, d.pulse_s, 'the pulse');
    close((rises(picture.faint[0])[1] - trigger) / scale, d.range.pulse_s[0], 'the shortest pulse');
    close((rises(picture.faint[1])[1] - trigger) / scale, d.range.pulse_s[1], 'the longest pulse');
    const shown = picture.texts.find((t) => t.text.startsWith('t = ')).text.slice(4);
    assert.equal(shown, answer.rows.filter((r) => /^\d+$/.test(r[0]))[pick][column]);
    assert.ok(picture.label.includes(shown), picture.label);
  }
  await page.close();
});

test('a pasted list of parts and resistors in pairs, as --stock and --combine take them', async () => {
  const page = await bench.open();
  const list = '4k7\n10k\n# a note\n22k\n100n\n47n\n';
  await fill(page, { kind: 'nand', freq: '1k' });
  await page.type('#design-stock', list);
  await submit(page);
  const shown = await shownAnswer(page);
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'zor-stock-')), 'stock.txt');
  fs.writeFileSync(file, list);
  const theirs = nativeAnswer(native({ kind: 'nand', freq: '1k', stock: file }).output);
  assert.deepEqual(withoutEmpty(shown).rows, theirs.rows);
  // A bad line: the field's message with its line, the last answer gone.
  await page.type('#design-stock', '10x\n');
  await submit(page);
  assert.match(await page.$eval('#design-stock-error', (e) => e.textContent), /^«Мои детали», строка 7: '10x': /);
  assert.equal(await page.$eval('#design-results', (e) => e.hidden), true);
  // Pairs of resistors.
  await fill(page, { kind: 'nand', freq: '1234', c1: '100n' });
  await page.click('#design-combine');
  await submit(page);
  assert.deepEqual(withoutEmpty(await shownAnswer(page)).rows, nativeAnswer(native({ kind: 'nand', freq: '1234', c1: '100n', combine: true }).output).rows);
  assert.deepEqual(page.errors, []);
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
