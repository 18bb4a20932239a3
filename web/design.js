// The designer's panel: the options of `zor --design` as fields, the
// designer's table as the command line prints it, and pictures of the wave
// and of the circuit. The designer is the program's own (zor_design,
// exported from the same WebAssembly module), run in an instance of the
// module of its own that never starts the program; window.zor.design gives
// its JSON object. This file holds the words, the designer's runner and the
// fields; design-table.js the table and design-picture.js the pictures, all
// three sharing window.zorDesign.
'use strict';

(() => {
  const zor = window.zor;
  const russian = zor.language === 'ru';

  const words = russian
    ? {
        heading: 'Подбор элементов',
        intro: 'Значения пишутся как в zor --design: 4k7, 4,7 кОм, 0,1 мкФ, 1 кГц, 60%.',
        kind: 'Схема',
        target: 'Что нужно',
        freq: 'Частота',
        duty: 'Заполнение',
        parts: 'Заданные детали',
        series: 'Ряд резисторов',
        capSeries: 'Ряд конденсаторов',
        ranges: 'Где искать и допуски',
        rRange: 'Резисторы, МИН:МАКС',
        cRange: 'Конденсаторы, МИН:МАКС',
        rTolerance: 'Допуск резисторов, %',
        cTolerance: 'Допуск конденсаторов, %',
        count: 'Сколько сочетаний',
        ohms: 'Ом',
        bareCapacitance: (unit) => `без единиц — ${unit}`,
        microfarads: 'мкФ',
        farads: 'Ф',
        usual: (v) => `${v} (обычно)`,
        run: 'Подобрать',
        results: 'Результат',
        ready: (n) => (n > 0 ? `Подобрано сочетаний: ${n}.` : 'Рассчитано.'),
        pick: 'Нажмите строку таблицы, чтобы увидеть её сигнал и схему.',
        picked: 'выбрано',
        number: '№',
        actions: 'Действия',
        copy: 'Копировать таблицу',
        copied: 'Таблица скопирована: столбцы разделены табуляцией.',
        notCopied: 'Не удалось скопировать таблицу.',
        loading: 'Загрузка…',
        picture: 'Сигнал',
        period: 'период',
        frequency: 'частота',
        dutyWord: 'заполнение',
        spread: 'период при допусках',
        from: 'от',
        to: 'до',
        wave: 'Прямоугольный сигнал, два периода',
        circuit: 'Схема',
        units: { s: 'с', Hz: 'Гц', ohm: 'Ом', F: 'Ф' },
        prefixes: { '-15': 'ф', '-12': 'п', '-9': 'н', '-6': 'мк', '-3': 'м', 0: '', 3: 'к', 6: 'М', 9: 'Г', 12: 'Т' },
        comma: ',',
        quote: (label) => `«${label}»`,
        control: (label, code) => `${label}: в значении управляющий символ U+${code}, такие символы не допускаются`,
        kinds: {
          nand: 'RC-генератор на элементах 2И-НЕ',
          nor: 'RC-генератор на элементах 2ИЛИ-НЕ',
          not: 'RC-генератор на элементах НЕ',
          ne555: 'генератор на таймере NE555',
          multivibrator: 'симметричный мультивибратор на двух транзисторах',
          'ne555-astable': 'мультивибратор на таймере NE555 с R1 и R2',
        },
      }
    : {
        heading: 'Choosing the parts',
        intro: 'Values are written as for zor --design: 4k7, 4.7 kΩ, 0.1 µF, 1 kHz, 60%.',
        kind: 'Circuit',
        target: 'Wanted',
        freq: 'Frequency',
        duty: 'Duty',
        parts: 'Given parts',
        series: 'Resistor series',
        capSeries: 'Capacitor series',
        ranges: 'Where to look, and tolerances',
        rRange: 'Resistors, MIN:MAX',
        cRange: 'Capacitors, MIN:MAX',
        rTolerance: 'Resistor tolerance, %',
        cTolerance: 'Capacitor tolerance, %',
        count: 'How many combinations',
        ohms: 'Ω',
        bareCapacitance: (unit) => `a bare number in ${unit}`,
        microfarads: 'µF',
        farads: 'F',
        usual: (v) => `${v} (default)`,
        run: 'Design',
        results: 'Result',
        ready: (n) => (n > 0 ? `Combinations found: ${n}.` : 'Calculated.'),
        pick: 'Press a row of the table to see its wave and circuit.',
        picked: 'picked',
        number: 'No.',
        actions: 'Actions',
        copy: 'Copy the table',
        copied: 'Table copied, its columns separated by tabs.',
        notCopied: 'The table could not be copied.',
        loading: 'Loading…',
        picture: 'Wave',
        period: 'period',
        frequency: 'frequency',
        dutyWord: 'duty',
        spread: 'period with tolerances',
        from: 'from',
        to: 'to',
        wave: 'Square wave, two periods',
        circuit: 'Circuit',
        units: { s: 's', Hz: 'Hz', ohm: 'Ω', F: 'F' },
        prefixes: { '-15': 'f', '-12': 'p', '-9': 'n', '-6': 'µ', '-3': 'm', 0: '', 3: 'k', 6: 'M', 9: 'G', 12: 'T' },
        comma: '.',
        quote: (label) => `“${label}”`,
        control: (label, code) => `${label}: the value holds the control character U+${code}, which is not allowed`,
        kinds: {
          nand: 'RC generator on two-input NAND gates',
          nor: 'RC generator on two-input NOR gates',
          not: 'RC generator on inverters',
          ne555: 'generator on the NE555 timer',
          multivibrator: 'symmetric two-transistor multivibrator',
          'ne555-astable': 'NE555 astable with R1 and R2',
        },
      };

  // --- The designer in its own instance of the module.

  let designer = null;
  function loadDesigner() {
    designer ??= create_zor({ noInitialRun: true, print() {}, printErr() {} });
    return designer;
  }

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // The designer's outcome for the words after --design: { exitCode, output,
  // error, badOption }. The words go as NUL-ended strings, so none may hold
  // a NUL: the fields refuse control characters before they get here.
  async function runDesign(args) {
    const module = await loadDesigner();
    const bytes = encoder.encode(args.map((a) => `${a}\0`).join(''));
    const input = module._malloc(Math.max(1, bytes.length));
    try {
      module.HEAPU8.set(bytes, input);
      const at = module._zor_design(input, bytes.length, russian ? 1 : 0);
      const size = module._zor_design_size();
      const [code, output, error, badOption] = decoder.decode(module.HEAPU8.subarray(at, at + size)).split('\0');
      return { exitCode: Number(code), output, error, badOption };
    } finally {
      module._free(input);
    }
  }

  // The words for a request: the kind, then each option as `--name=text`,
  // its text as typed; empty options are left out.
  function argsOf(options) {
    const args = [String(options.kind ?? '')];
    for (const [name, value] of Object.entries(options)) {
      if (name === 'kind' || value === undefined || value === null || value === '') continue;
      args.push(`--${name}=${value}`);
    }
    return args;
  }

  // The first control character of a text (C0, DEL or C1), or null: a value
  // holding one is refused whole, so that nothing in it can end the word and
  // start another option.
  function controlCharacter(text) {
    const m = /[\u0000-\u001f\u007f-\u009f]/.exec(text);
    return m ? m[0].codePointAt(0).toString(16).toUpperCase().padStart(4, '0') : null;
  }

  // The designer's message without the program's name and the pointer to
  // the command line's help, which the page has no use for.
  function messageOf(error) {
    return error
      .replace(/\r?\n$/, '')
      .replace(/^zor: /, '')
      .replace(/; (справка: zor --design --help|see 'zor --design --help')$/, '');
  }

  class DesignError extends Error {
    constructor(message, option) {
      super(message);
      this.option = option;
    }
  }

  // An outcome's error, or a refused control character, as a DesignError.
  function refusal(options) {
    for (const [name, value] of Object.entries(options)) {
      const code = controlCharacter(String(value ?? ''));
      if (code !== null) return new DesignError(words.control(`--${name}`, code), name);
    }
    return null;
  }

  // For scripts and tests: the designer's JSON object for `options` ({ kind,
  // freq, duty, r1, ..., each option's long name without dashes: its text }),
  // or a DesignError with the designer's message and the option it is about.
  zor.design = async (options) => {
    const refused = refusal(options);
    if (refused) throw refused;
    const outcome = await runDesign([...argsOf(options), '--json']);
    if (outcome.exitCode !== 0) throw new DesignError(messageOf(outcome.error), outcome.badOption);
    return JSON.parse(outcome.output);
  };

  // --- Numbers as the table writes them: four significant digits, rounded
  // from the value itself, and an SI prefix.

  function si(value, unit, part = false) {
    const symbol = words.units[unit] ?? unit;
    if (!Number.isFinite(value)) return String(value);
    if (value === 0) return `0 ${symbol}`;
    const [mantissa, exponentText] = Math.abs(value).toExponential(3).split('e');
    const digits = mantissa.replace('.', '');
    const power = Number(exponentText);
    const prefix = Math.floor(power / 3) * 3;
    const sign = value < 0 ? '-' : '';
    if (prefix < -15 || prefix > 12) return `${sign}${mantissa.replace('.', words.comma)}e${power} ${symbol}`;
    const whole = power - prefix + 1;
    // A part's value as its series writes it: no trailing zeros.
    const kept = part ? digits.replace(/0+$/, '') : digits;
    const number = whole >= kept.length ? kept.padEnd(whole, '0') : `${kept.slice(0, whole)}${words.comma}${kept.slice(whole)}`;
    return `${sign}${number} ${words.prefixes[prefix]}${symbol}`;
  }
  const percent = (fraction) => `${(fraction * 100).toPrecision(4).replace('.', words.comma)} %`;

  // An element made by `create` for a tag, with its attributes and children.
  const maker = (create) => (tag, attributes = {}, ...children) => {
    const e = create(tag);
    for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
    e.append(...children);
    return e;
  };
  const element = maker((tag) => document.createElement(tag));
  const svg = maker((tag) => document.createElementNS('http://www.w3.org/2000/svg', tag));

  const shared = { words, russian, si, percent, element, svg, runDesign, argsOf, messageOf };
  window.zorDesign = shared;

  // --- What the designer takes: its kinds and options, with their choices
  // and defaults, in the form of the designer's own description of itself.
  // `kinds` lists the kinds an option applies to (all when absent).

  const description = {
    kinds: Object.entries(words.kinds).map(([name, text]) => ({ name, text })),
    options: [
      { name: 'freq', quantity: 'frequency' },
      { name: 'duty', quantity: 'duty', kinds: ['ne555-astable'] },
      { name: 'r1', quantity: 'resistance' },
      { name: 'r2', quantity: 'resistance', kinds: ['ne555-astable'] },
      { name: 'c1', quantity: 'capacitance' },
      { name: 'series', choices: ['E6', 'E12', 'E24', 'E48', 'E96', 'E192'], default: 'E24' },
      { name: 'cap-series', choices: ['E3', 'E6', 'E12', 'E24'], default: 'E6' },
      { name: 'r-range', quantity: 'resistance', default: '1k:1M' },
      { name: 'c-range', quantity: 'capacitance', default: '100p:1000u' },
      { name: 'r-tolerance', quantity: 'percent', default: '5' },
      { name: 'c-tolerance', quantity: 'percent', default: '10' },
      { name: 'count', quantity: 'count', default: '5' },
    ],
  };

  // The page's side of each option: its group, label and placeholder.
  const pageSide = {
    freq: { group: 'target', label: words.freq, placeholder: russian ? '1 кГц' : '1 kHz' },
    duty: { group: 'target', label: words.duty, placeholder: '60%' },
    r1: { group: 'parts', label: `R1, ${words.ohms}`, placeholder: '4k7' },
    r2: { group: 'parts', label: `R2, ${words.ohms}`, placeholder: '10k' },
    c1: { group: 'parts', label: 'C1', placeholder: '100n' },
    series: { group: 'ranges', label: words.series },
    'cap-series': { group: 'ranges', label: words.capSeries },
    'r-range': { group: 'ranges', label: words.rRange },
    'c-range': { group: 'ranges', label: words.cRange },
    'r-tolerance': { group: 'ranges', label: words.rTolerance },
    'c-tolerance': { group: 'ranges', label: words.cTolerance },
    count: { group: 'ranges', label: words.count },
  };
  const groups = [['target', words.target], ['parts', words.parts], ['ranges', words.ranges]];

  // The field of each option, from the description: the group it goes in,
  // its label, a choice list or a text field with its placeholder.
  function fieldsOf(d) {
    return d.options
      .filter((o) => o.name in pageSide)
      .map((o) => ({ ...o, ...pageSide[o.name], placeholder: pageSide[o.name].placeholder ?? o.default }));
  }

  // What the designer reads where the user writes a bare capacitance and
  // leaves the capacitors' tolerance alone: asked of the designer itself, so
  // that the labels say what it does.
  async function readingOf(capSeries) {
    const json = await zor.design({ kind: 'nand', r1: '1k', c1: '1', ...(capSeries ? { 'cap-series': capSeries } : {}) });
    const text = await runDesign(argsOf({ kind: 'nand', r1: '1k', c1: '1n', ...(capSeries ? { 'cap-series': capSeries } : {}) }));
    const tolerance = /^C1\b.*?(\d+(?:[.,]\d+)?) %$/m.exec(text.output)?.[1];
    return { bareUnit: json.c1_farads === 1e-6 ? words.microfarads : words.farads, capTolerance: tolerance?.replace(',', '.') };
  }

  // --- The panel, put together once the program's first screen is up, off
  // the way of the page's load.

  function buildPanel() {
    const fields = fieldsOf(description);
    const panel = document.getElementById('designer');
    const form = element('form', { id: 'design-form', novalidate: '' });
    const kindSelect = element('select', { id: 'design-kind', name: 'kind', 'aria-describedby': 'design-kind-error' });
    for (const k of description.kinds) kindSelect.append(element('option', { value: k.name }, `${k.name}: ${k.text}`));
    kindSelect.value = 'ne555-astable';
    const controls = { kind: kindSelect };
    const labels = { kind: words.kind };
    const errors = {
      kind: element('span', { id: 'design-kind-error', class: 'design-error', 'aria-live': 'polite' }),
    };
    form.append(
      element('p', {}, words.intro),
      element('div', { class: 'design-field' }, element('label', { for: 'design-kind' }, words.kind), kindSelect, errors.kind),
    );
    const fieldsets = {};
    for (const [group, legend] of groups) {
      fieldsets[group] = element('fieldset', {}, element('legend', {}, legend));
      form.append(fieldsets[group]);
    }
    const boxes = {};
    for (const f of fields) {
      const id = `design-${f.name}`;
      const error = element('span', { id: `${id}-error`, class: 'design-error', 'aria-live': 'polite' });
      let control;
      if (f.choices) {
        control = element('select', { id, name: f.name, 'aria-describedby': error.id });
        control.append(element('option', { value: '' }, words.usual(f.default)));
        for (const c of f.choices) control.append(element('option', { value: c }, c));
      } else {
        control = element('input', {
          id, name: f.name, type: 'text', autocomplete: 'off',
          autocapitalize: 'off', spellcheck: 'false', 'aria-describedby': error.id,
        });
        if (f.placeholder) control.placeholder = f.placeholder;
      }
      const label = element('label', { for: id }, f.label);
      controls[f.name] = control;
      labels[f.name] = f.label;
      errors[f.name] = error;
      boxes[f.name] = element('div', { class: 'design-field' }, label, control, error);
      fieldsets[f.group].append(boxes[f.name]);
    }
    const runButton = element('button', { type: 'submit', id: 'design-run' }, words.run);
    // What a screen reader says when an answer comes: a short status, not the
    // whole table.
    const status = element('p', { id: 'design-status', role: 'status', class: 'design-status' });
    form.append(element('div', { class: 'design-actions' }, runButton, status));

    const table = shared.table.create();
    const pictures = shared.picture.create();
    const hint = element('p', { id: 'design-hint', hidden: '' }, words.pick);
    const results = element('section', { id: 'design-results', 'aria-label': words.results, hidden: '' }, table.element, hint, pictures.element);
    panel.append(element('h2', { id: 'design-heading' }, words.heading), form, results);
    panel.setAttribute('aria-labelledby', 'design-heading');
    panel.hidden = false;

    // Only the fields of the chosen kind are in use.
    function showKindFields() {
      for (const f of fields) {
        const used = !f.kinds || f.kinds.includes(kindSelect.value);
        boxes[f.name].hidden = !used;
        controls[f.name].disabled = !used;
      }
    }
    kindSelect.addEventListener('change', showKindFields);
    showKindFields();

    // C1's unit and the capacitors' usual tolerance, as the designer reads
    // them for the chosen series.
    let readings = Promise.resolve();
    function showReadings() {
      const capSeries = controls['cap-series'].value;
      readings = readingOf(capSeries).then((r) => {
        if (controls['cap-series'].value !== capSeries) return;
        boxes.c1.querySelector('label').textContent = `C1 (${words.bareCapacitance(r.bareUnit)})`;
        if (r.capTolerance) controls['c-tolerance'].placeholder = r.capTolerance;
      });
      return readings;
    }
    controls['cap-series'].addEventListener('change', showReadings);

    // The options as typed: the kind, and each field in use that is not empty.
    function panelOptions() {
      const options = { kind: kindSelect.value };
      for (const f of fields) {
        const c = controls[f.name];
        if (!c.disabled && c.value !== '') options[f.name] = c.value;
      }
      return options;
    }

    function clearErrors() {
      for (const [name, error] of Object.entries(errors)) {
        error.textContent = '';
        controls[name].removeAttribute('aria-invalid');
      }
    }

    // The designer's message with each option it names called as the page
    // labels its field.
    function fieldMessage(message) {
      return message.replace(/--([a-z0-9-]+)/g, (all, name) => (name in labels ? words.quote(labels[name]) : all));
    }

    function clearResults() {
      results.classList.remove('design-stale');
      results.hidden = true;
      table.clear();
      pictures.clear();
      hint.hidden = true;
      status.textContent = '';
    }

    // The inputs in the address, so that a reload, a bookmark or a shared
    // link brings them back: `#kind=ne555-astable&freq=38k&duty=33%25`.
    function toAddress(options) {
      const address = `#${new URLSearchParams(options)}`;
      if (location.hash !== address) history.replaceState(history.state, '', address);
    }
    // Fills the fields from the address; whether it held a request.
    function fromAddress() {
      const params = new URLSearchParams(location.hash.slice(1));
      if (!params.has('kind')) return false;
      if (description.kinds.some((k) => k.name === params.get('kind'))) kindSelect.value = params.get('kind');
      showKindFields();
      for (const f of fields) {
        const value = params.get(f.name) ?? '';
        const c = controls[f.name];
        if (f.choices && value !== '' && !f.choices.includes(value)) continue;
        c.value = value;
      }
      return true;
    }

    // Each run in turn: an answer is shown only if no later run began.
    let runs = 0;
    // The answer follows the fields as they are typed, a moment after the
    // last key; a field that does not read yet shows its message at once,
    // but the last good answer stays until the typing has stopped a while.
    let typed = null;
    let stale = null;
    const typingPause = 350;
    const stoppedTyping = 1500;
    function follow() {
      clearTimeout(typed);
      clearTimeout(stale);
      typed = setTimeout(() => run({ live: true }), typingPause);
    }

    async function run({ live = false } = {}) {
      reach();
      clearTimeout(typed);
      clearTimeout(stale);
      const mine = ++runs;
      if (!live) runButton.disabled = true;
      try {
        const options = panelOptions();
        toAddress(options);
        const refused = refusal(options);
        const args = argsOf(options);
        const [text, json] = refused ? [] : await Promise.all([runDesign(args), runDesign([...args, '--json'])]);
        if (mine !== runs) return;
        clearErrors();
        if (refused || text.exitCode !== 0) {
          const option = refused ? refused.option : text.badOption;
          const name = option in errors ? option : 'kind';
          errors[name].textContent = fieldMessage(refused ? refused.message : messageOf(text.error));
          controls[name].setAttribute('aria-invalid', 'true');
          if (live) {
            results.classList.add('design-stale');
            stale = setTimeout(clearResults, stoppedTyping);
          } else {
            controls[name].focus();
            clearResults();
          }
          return;
        }
        results.classList.remove('design-stale');
        const answer = JSON.parse(json.output);
        const picked = table.show(text.output.replace(/\n$/, ''), answer, (row) => pictures.show(row));
        hint.hidden = picked === null;
        if (picked === null) pictures.show({ data: answer, frequencyText: table.frequencyText(0), periodText: table.periodText() });
        results.hidden = false;
        status.textContent = words.ready(answer.candidates?.length ?? 0);
      } finally {
        if (!live) runButton.disabled = false;
      }
    }
    zor.designPanel = { run, form, readings: () => readings, runs: () => runs };

    form.addEventListener('submit', (event) => {
      event.preventDefault();
      run();
    });
    form.addEventListener('input', () => {
      zor.keysTyped = true;
      follow();
    });
    // A choice made is a change too (the input event covers it in most
    // browsers; the run is the same either way).
    form.addEventListener('change', (event) => {
      if (event.target.tagName === 'SELECT') follow();
    });

    // The designer's instance is made when the panel is first reached, so
    // that a page used only for its screens neither loads nor keeps it.
    let reached = false;
    const reach = () => {
      if (reached) return;
      reached = true;
      showReadings();
    };
    panel.addEventListener('focusin', reach);
    panel.addEventListener('pointerover', reach);
    zor.designPanel.reach = reach;

    // A request in the address is run at once, and again when the address
    // changes to another.
    if (fromAddress()) run();
    window.addEventListener('hashchange', () => {
      if (fromAddress()) run();
    });
  }
  zor.whenWaiting().then(buildPanel);
})();
