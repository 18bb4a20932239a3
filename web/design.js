// The designer's panel: the options of `zor --design` as fields, the
// designer's table as the command line prints it, and a picture of the
// wave. The designer is the program's own (zor_design, exported from the
// same WebAssembly module), run in an instance of the module of its own
// that never starts the program; window.zor.design gives its JSON object.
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
        usual: (v) => `${v} (обычно)`,
        netlist: 'схема .cir',
        simulated: 'по моделированию',
        run: 'Подобрать',
        results: 'Результат',
        ready: (n) => (n > 0 ? `Подобрано сочетаний: ${n}.` : 'Рассчитано.'),
        pick: 'Нажмите строку таблицы, чтобы увидеть её сигнал.',
        loading: 'Загрузка…',
        picture: 'Сигнал',
        period: 'период',
        frequency: 'частота',
        dutyWord: 'заполнение',
        spread: 'период при допусках',
        from: 'от',
        to: 'до',
        wave: 'Прямоугольный сигнал, два периода',
        units: { s: 'с', Hz: 'Гц' },
        prefixes: { '-12': 'п', '-9': 'н', '-6': 'мк', '-3': 'м', 0: '', 3: 'к', 6: 'М', 9: 'Г' },
        comma: ',',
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
        usual: (v) => `${v} (default)`,
        netlist: 'netlist .cir',
        simulated: 'simulated',
        run: 'Design',
        results: 'Result',
        ready: (n) => (n > 0 ? `Combinations found: ${n}.` : 'Calculated.'),
        pick: 'Press a row of the table to see its wave.',
        loading: 'Loading…',
        picture: 'Wave',
        period: 'period',
        frequency: 'frequency',
        dutyWord: 'duty',
        spread: 'period with tolerances',
        from: 'from',
        to: 'to',
        wave: 'Square wave, two periods',
        units: { s: 's', Hz: 'Hz' },
        prefixes: { '-12': 'p', '-9': 'n', '-6': 'µ', '-3': 'm', 0: '', 3: 'k', 6: 'M', 9: 'G' },
        comma: '.',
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
  // error, badOption }.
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

  // The designer's message without the program's name and the pointer to
  // the command line's help, which the page has no use for.
  function messageOf(error) {
    return error
      .replace(/\r?\n$/, '')
      .replace(/^zor: /, '')
      .replace(/; (справка: zor --design --help|see 'zor --design --help')$/, '');
  }

  class DesignError extends Error {
    constructor(outcome) {
      super(messageOf(outcome.error));
      this.option = outcome.badOption;
    }
  }

  // For scripts and tests: the designer's JSON object for `options` ({ kind,
  // freq, duty, r1, ..., each option's long name without dashes: its text }),
  // or a DesignError with the designer's message and the option it is about.
  zor.design = async (options) => {
    const outcome = await runDesign([...argsOf(options), '--json']);
    if (outcome.exitCode !== 0) throw new DesignError(outcome);
    return JSON.parse(outcome.output);
  };

  // --- Numbers as the table writes them: four significant digits and an SI
  // prefix.

  function si(value, unit) {
    if (!Number.isFinite(value)) return String(value);
    if (value === 0) return `0 ${words.units[unit] ?? unit}`;
    let exponent = Math.floor(Math.log10(Math.abs(value)) / 3) * 3;
    exponent = Math.min(9, Math.max(-12, exponent));
    let digits = (value / 10 ** exponent).toPrecision(4);
    if (Math.abs(Number(digits)) >= 1000 && exponent < 9) {
      exponent += 3;
      digits = (value / 10 ** exponent).toPrecision(4);
    }
    return `${digits.replace('.', words.comma)} ${words.prefixes[exponent]}${words.units[unit] ?? unit}`;
  }
  const percent = (fraction) => `${(fraction * 100).toPrecision(4).replace('.', words.comma)} %`;

  // The panel is put together once the program's first screen is up, off
  // the way of the page's load.
  function buildPanel() {
    // --- The panel.

    const fields = [
      { group: 'target', name: 'freq', label: words.freq, placeholder: russian ? '1 кГц' : '1 kHz' },
      { group: 'target', name: 'duty', label: words.duty, placeholder: '60%', astable: true },
      { group: 'parts', name: 'r1', label: 'R1', placeholder: '4k7' },
      { group: 'parts', name: 'r2', label: 'R2', placeholder: '10k', astable: true },
      { group: 'parts', name: 'c1', label: 'C1', placeholder: '100n' },
      { group: 'ranges', name: 'series', label: words.series, choices: ['E6', 'E12', 'E24', 'E48', 'E96', 'E192'], usual: 'E24' },
      { group: 'ranges', name: 'cap-series', label: words.capSeries, choices: ['E3', 'E6', 'E12', 'E24'], usual: 'E6' },
      { group: 'ranges', name: 'r-range', label: words.rRange, placeholder: '1k:1M' },
      { group: 'ranges', name: 'c-range', label: words.cRange, placeholder: '100p:1000u' },
      { group: 'ranges', name: 'r-tolerance', label: words.rTolerance, placeholder: '5' },
      { group: 'ranges', name: 'c-tolerance', label: words.cTolerance, placeholder: '10' },
      { group: 'ranges', name: 'count', label: words.count, placeholder: '5' },
    ];

    const panel = document.getElementById('designer');
    // An element made by `create` for a tag, with its attributes and children.
    const maker = (create) => (tag, attributes = {}, ...children) => {
      const e = create(tag);
      for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
      e.append(...children);
      return e;
    };
    const element = maker((tag) => document.createElement(tag));

    const form = element('form', { id: 'design-form', novalidate: '' });
    const kindSelect = element('select', { id: 'design-kind', name: 'kind', 'aria-describedby': 'design-kind-error' });
    for (const [name, description] of Object.entries(words.kinds)) {
      kindSelect.append(element('option', { value: name }, `${name}: ${description}`));
    }
    kindSelect.value = 'ne555-astable';
    const controls = { kind: kindSelect };
    const errors = {
      kind: element('span', { id: 'design-kind-error', class: 'design-error', 'aria-live': 'polite' }),
    };
    form.append(
      element('p', {}, words.intro),
      element('div', { class: 'design-field' }, element('label', { for: 'design-kind' }, words.kind), kindSelect, errors.kind),
    );
    const groups = {};
    for (const [group, legend] of [['target', words.target], ['parts', words.parts], ['ranges', words.ranges]]) {
      groups[group] = element('fieldset', {}, element('legend', {}, legend));
      form.append(groups[group]);
    }
    for (const f of fields) {
      const id = `design-${f.name}`;
      const error = element('span', { id: `${id}-error`, class: 'design-error', 'aria-live': 'polite' });
      let control;
      if (f.choices) {
        control = element('select', { id, name: f.name, 'aria-describedby': error.id });
        control.append(element('option', { value: '' }, words.usual(f.usual)));
        for (const c of f.choices) control.append(element('option', { value: c }, c));
      } else {
        control = element('input', {
          id, name: f.name, type: 'text', placeholder: f.placeholder, autocomplete: 'off',
          autocapitalize: 'off', spellcheck: 'false', 'aria-describedby': error.id,
        });
      }
      controls[f.name] = control;
      errors[f.name] = error;
      const box = element('div', { class: 'design-field' }, element('label', { for: id }, f.label), control, error);
      if (f.astable) box.dataset.astable = '';
      groups[f.group].append(box);
    }
    const runButton = element('button', { type: 'submit', id: 'design-run' }, words.run);
    // What a screen reader says when an answer comes: a short status, not the
    // whole table.
    const status = element('p', { id: 'design-status', role: 'status', class: 'design-status' });
    form.append(element('div', { class: 'design-actions' }, runButton, status));

    const table = element('pre', { id: 'design-table', tabindex: '-1' });
    const hint = element('p', { id: 'design-hint', hidden: '' }, words.pick);
    const figure = element('figure', { id: 'design-picture', hidden: '' });
    const results = element('section', { id: 'design-results', 'aria-label': words.results, hidden: '' }, table, hint, figure);
    panel.append(element('h2', { id: 'design-heading' }, words.heading), form, results);
    panel.setAttribute('aria-labelledby', 'design-heading');
    panel.hidden = false;

    // Only the astable has a duty and an R2.
    function showKindFields() {
      const astable = kindSelect.value === 'ne555-astable';
      for (const box of form.querySelectorAll('[data-astable]')) {
        box.hidden = !astable;
        box.querySelector('input').disabled = !astable;
      }
    }
    kindSelect.addEventListener('change', showKindFields);
    showKindFields();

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

    // The designer's table as the command line prints it; each candidate's row
    // a button that shows its wave.
    // A row's netlist (the evaluation's, for index -1) as a download, the
    // same bytes as --netlist --pick N.
    function netlistLink(args, index) {
      const name = `zor-${args[0]}${index >= 0 ? `-${index + 1}` : ''}.cir`;
      const link = element('a', { href: '#', class: 'design-netlist', download: name }, index >= 0 ? String(index + 1) : name);
      link.addEventListener('click', async (event) => {
        event.preventDefault();
        const outcome = await runDesign([...args, '--netlist', ...(index >= 0 ? [`--pick=${index + 1}`] : [])]);
        const url = URL.createObjectURL(new Blob([outcome.output], { type: 'application/x-spice' }));
        element('a', { href: url, download: name }).click();
        setTimeout(() => URL.revokeObjectURL(url), 1000);
      });
      return link;
    }

    // The simulated band of a row (from 0), as [low, high] shares of the
    // formula's frequency, or none.
    function bandOf(json, index) {
      return (json.simulated_bands ?? []).find((b) => b.rows.includes(index + 1))?.ratio;
    }

    function showTable(text, json, args) {
      table.textContent = '';
      const candidates = json.candidates ?? [];
      const rows = [];
      const lines = text.split('\n');
      lines.forEach((line, i) => {
        const m = /^(\d+) /.exec(line);
        const index = m ? Number(m[1]) - 1 : -1;
        if (index >= 0 && index < candidates.length) {
          const row = element('button', { type: 'button', class: 'design-row', 'aria-pressed': 'false' }, line);
          row.addEventListener('click', () => pick(index));
          rows[index] = row;
          table.append(row);
        } else {
          table.append(line);
        }
        if (i < lines.length - 1) table.append('\n');
      });
      let picked = -1;
      function pick(index) {
        picked = index;
        rows.forEach((r, i) => r.setAttribute('aria-pressed', String(i === picked)));
        drawWave(candidates[index], bandOf(json, index));
      }
      // Below the table, each row's netlist; the table's text stays the
      // command line's.
      document.getElementById('design-netlists')?.remove();
      const links = candidates.length > 0 ? candidates.map((_, i) => netlistLink(args, i)) : [netlistLink(args, -1)];
      table.after(element('p', { id: 'design-netlists' }, `${words.netlist}: `, ...links.flatMap((l, i) => (i > 0 ? [' ', l] : [l]))));
      hint.hidden = candidates.length === 0;
      if (candidates.length > 0) pick(0);
      else drawWave(json, bandOf(json, 0));
    }

    async function run() {
      runButton.disabled = true;
      try {
        const options = panelOptions();
        const args = argsOf(options);
        const [text, json] = await Promise.all([runDesign(args), runDesign([...args, '--json'])]);
        clearErrors();
        if (text.exitCode !== 0) {
          const name = text.badOption in errors ? text.badOption : 'kind';
          errors[name].textContent = messageOf(text.error);
          controls[name].setAttribute('aria-invalid', 'true');
          controls[name].focus();
          return;
        }
        const answer = JSON.parse(json.output);
        showTable(text.output.replace(/\n$/, ''), answer, args);
        results.hidden = false;
        status.textContent = words.ready(answer.candidates?.length ?? 0);
      } finally {
        runButton.disabled = false;
      }
    }
    zor.designPanel = { run, form };

    form.addEventListener('submit', (event) => {
      event.preventDefault();
      run();
    });
    form.addEventListener('input', () => (zor.keysTyped = true));

    // --- The picture: two periods of the wave, high and low to scale, the
    // shortest and longest period over the tolerances faint behind it.

    const svg = maker((tag) => document.createElementNS('http://www.w3.org/2000/svg', tag));

    function drawWave(d, band) {
      const period = d.period_s;
      const high = d.high_s ?? period / 2;
      const fraction = high / period;
      const [shortest, longest] = d.range?.period_s ?? [period, period];
      const width = 640;
      const height = 220;
      const left = 20;
      const span = width - 2 * left;
      const top = 70;
      const bottom = 170;
      // Time to x: two of the longest periods fill the width.
      const scale = span / (2 * longest);
      const x = (t) => left + t * scale;
      const n = (v) => Number(v.toFixed(3));
      const wave = (p, h) => {
        let path = `M ${n(x(0))} ${bottom}`;
        for (let k = 0; k < 2; ++k) {
          const start = x(k * p);
          const fall = x(k * p + h);
          const end = x((k + 1) * p);
          path += ` L ${n(start)} ${top} L ${n(fall)} ${top} L ${n(fall)} ${bottom} L ${n(end)} ${bottom}`;
        }
        return path;
      };
      const label = [
        `${words.period} ${si(period, 's')}`,
        `${words.frequency} ${si(d.frequency_hz, 'Hz')}`,
        ...(d.duty !== undefined ? [`${words.dutyWord} ${percent(d.duty)}`] : []),
      ].join(', ');
      const spread = `${words.spread} ${words.from} ${si(shortest, 's')} ${words.to} ${si(longest, 's')}`;
      const alternative = `${words.wave}: ${label}; ${spread}.`;
      const picture = svg(
        'svg',
        { viewBox: `0 0 ${width} ${height}`, role: 'img', 'aria-label': alternative, class: 'design-wave', 'data-scale': String(scale) },
        svg('title', {}, alternative),
        svg('path', { class: 'wave-faint', 'data-period': String(shortest), 'data-high': String(shortest * fraction), d: wave(shortest, shortest * fraction) }),
        svg('path', { class: 'wave-faint', 'data-period': String(longest), 'data-high': String(longest * fraction), d: wave(longest, longest * fraction) }),
        svg('path', { class: 'wave', 'data-period': String(period), 'data-high': String(high), d: wave(period, high) }),
        // The period's mark: a line over the first period, its ends marked.
        svg('path', { class: 'wave-mark', d: `M ${n(x(0))} 50 L ${n(x(period))} 50 M ${n(x(0))} 44 L ${n(x(0))} 56 M ${n(x(period))} 44 L ${n(x(period))} 56` }),
        svg('text', { x: n(x(period / 2)), y: 40, 'text-anchor': 'middle', class: 'wave-text', 'data-value': String(period) }, `T = ${si(period, 's')}`),
        svg('text', { x: left, y: 20, class: 'wave-text', 'data-value': String(d.frequency_hz) }, `f = ${si(d.frequency_hz, 'Hz')}`),
        ...(d.duty !== undefined
          ? [svg('text', { x: width - left, y: 20, 'text-anchor': 'end', class: 'wave-text', 'data-value': String(d.duty) }, `${words.dutyWord} ${percent(d.duty)}`)]
          : []),
        svg('text', { x: left, y: 200, class: 'wave-text wave-faint-text' }, spread),
        // Where the first period ends by simulation: the band's periods.
        ...(band
          ? [svg('rect', { class: 'wave-band', x: n(x(period / band[1])), y: 56, width: n(Math.max(1, x(period / band[0]) - x(period / band[1]))), height: 8, fill: 'currentColor', 'fill-opacity': '0.35', 'data-band': band.join(':') },
              svg('title', {}, `${words.simulated}: ${si(d.frequency_hz * band[0], 'Hz')} – ${si(d.frequency_hz * band[1], 'Hz')}`))]
          : []),
      );
      figure.replaceChildren(picture);
      figure.hidden = false;
    }

    // The designer's instance is made when the panel is first reached, so
    // that a page used only for its screens neither loads nor keeps it.
    panel.addEventListener('focusin', loadDesigner, { once: true });
    panel.addEventListener('pointerover', loadDesigner, { once: true });
  }
  zor.whenWaiting().then(buildPanel);
})();
