// The designer's answer as the command line prints it: the lines above the
// table as they stand, and the table itself as a table, its columns cut
// where the command line's heading puts them, so that each cell is read
// with its column's name. A candidate's row picks it; `rowActions` adds a
// button per row in a last column; the copy button puts the table on the
// clipboard, tab-separated.
'use strict';

(() => {
  const shared = window.zorDesign;
  const { words, element } = shared;

  // Actions offered on each candidate's row: { name, label(candidate),
  // act(candidate, index) }, each a button in the row's last cell.
  shared.rowActions = [];

  // The command line's table cut into cells: a column starts where its
  // heading starts after two blanks or more (a heading of one word group
  // may hold single blanks); the first column, whose heading may be blank,
  // starts at the line's start. A row whose cell reaches into the next
  // column is cut at its runs of two blanks instead.
  function columnsOf(header) {
    const starts = [0];
    for (let i = 2; i < header.length; ++i) {
      if (header[i] !== ' ' && header[i - 1] === ' ' && header[i - 2] === ' ') starts.push(i);
    }
    return starts;
  }
  function cellsOf(line, starts) {
    const overflows = starts.some((s) => s > 0 && s < line.length && line[s - 1] !== ' ');
    if (overflows) return line.trim().split(/\s{2,}/);
    return starts.map((s, j) => line.slice(s, starts[j + 1]).trim());
  }

  // The answer's text as the lines above the table, the table's heading
  // and rows, and the lines below it: the table is the last block after a
  // blank line. In a table of candidates a row starts with its number; an
  // indented line after it is a note of that row (its range over the
  // tolerances, the same choice at other scales), and a line that does
  // neither, after the rows, is a note on the table.
  function parse(text, candidates) {
    const lines = text.split('\n');
    // The table: the first block of lines after a blank one whose heading
    // is indented (its first column, the row's number or name, has none);
    // blocks after it, such as the simulated band, go below it.
    let start = lines.findIndex((l, i) => (i === 0 || lines[i - 1] === '') && /^\s+\S/.test(l) && (lines[i + 1] ?? '') !== '');
    if (start < 0) start = lines.lastIndexOf('') + 1;
    let end = lines.indexOf('', start);
    if (end < 0) end = lines.length;
    const above = start > 0 ? lines.slice(0, start - 1) : [];
    const block = lines.slice(start, end);
    const after = lines.slice(end + 1);
    const starts = columnsOf(block[0] ?? '');
    const rows = [];
    const below = [];
    for (const line of block.slice(1)) {
      if (candidates && /^\s/.test(line) && rows.length > 0 && below.length === 0) rows.at(-1).notes.push(line.trim());
      else if (candidates && !/^\d+\s/.test(line)) below.push(line);
      else rows.push({ cells: cellsOf(line, starts), notes: [] });
    }
    if (after.length > 0) below.push(...(below.length > 0 ? [''] : []), ...after);
    return { above, header: cellsOf(block[0] ?? '', starts), rows, below };
  }

  function create() {
    const box = element('div', { id: 'design-table', class: 'design-table' });
    const copyStatus = element('span', { class: 'design-copy-status', role: 'status' });
    const copyButton = element('button', { type: 'button', id: 'design-copy' }, words.copy);
    let parsed = null;
    let candidates = [];

    function clear() {
      box.replaceChildren();
      parsed = null;
      candidates = [];
    }

    // The table as text for a spreadsheet: one line a row, its cells
    // separated by tabs.
    function asText() {
      if (!parsed) return '';
      const header = [parsed.header[0] || words.number, ...parsed.header.slice(1)];
      // A row's notes on lines of their own, in its second column.
      const noteLine = (note) => header.map((h, j) => (j === 1 ? note : ''));
      const lines = [header, ...parsed.rows.flatMap((r) => [r.cells, ...r.notes.map(noteLine)]), ...parsed.below.filter((l) => l !== '').map((l) => [l])];
      return lines.map((cells) => cells.join('\t')).join('\n') + '\n';
    }

    copyButton.addEventListener('click', async () => {
      const text = asText();
      try {
        await navigator.clipboard.writeText(text);
        copyStatus.textContent = words.copied;
      } catch {
        // Without the clipboard's API (a page from the disk), the old way.
        const area = element('textarea', { class: 'design-copy-area', readonly: '' });
        area.value = text;
        document.body.append(area);
        area.select();
        const done = document.execCommand('copy');
        area.remove();
        copyStatus.textContent = done ? words.copied : words.notCopied;
      }
    });

    // Shows the answer; `onPick` gets each picked row's { data, index,
    // frequencyText, periodText }. Returns the first row picked, or null
    // when the answer has no candidates.
    function show(text, json, onPick) {
      clear();
      candidates = json.candidates ?? [];
      parsed = parse(text, candidates.length > 0);
      const table = element('table', {});
      const headRow = element('tr', {});
      parsed.header.forEach((h, j) => {
        const th = element('th', { scope: 'col' });
        if (h === '' && j === 0) th.append(element('span', { class: 'design-unseen' }, words.number));
        else th.append(h);
        headRow.append(th);
      });
      const actions = candidates.length > 0 ? shared.rowActions : [];
      if (actions.length > 0) headRow.append(element('th', { scope: 'col' }, words.actions));
      table.append(element('thead', {}, headRow));
      const body = element('tbody', {});
      const rowButtons = [];
      const rowElements = [];
      const columns = parsed.header.length + (actions.length > 0 ? 1 : 0);
      parsed.rows.forEach(({ cells, notes }) => {
        const tr = element('tr', {});
        const index = /^\d+$/.test(cells[0]) ? Number(cells[0]) - 1 : -1;
        const candidate = index >= 0 && index < candidates.length;
        cells.forEach((c, j) => {
          if (j === 0) {
            const th = element('th', { scope: 'row' });
            if (candidate) {
              const button = element('button', { type: 'button', class: 'design-row', 'aria-pressed': 'false' }, c);
              button.addEventListener('click', () => pick(index));
              rowButtons[index] = button;
              th.append(button);
            } else {
              th.append(c);
            }
            tr.append(th);
          } else {
            tr.append(element('td', {}, c));
          }
        });
        if (actions.length > 0) {
          const td = element('td', { class: 'design-row-actions' });
          if (candidate) {
            for (const a of actions) {
              const b = element('button', { type: 'button', 'data-action': a.name }, a.label(candidates[index], index));
              b.addEventListener('click', () => a.act(candidates[index], index));
              td.append(b);
            }
          }
          tr.append(td);
        }
        const noteRows = notes.map((note) => element('tr', { class: 'design-row-note' }, element('td', {}), element('td', { colspan: String(columns - 1) }, note)));
        if (candidate) {
          rowElements[index] = [tr, ...noteRows];
          for (const r of rowElements[index]) {
            r.addEventListener('click', (event) => {
              if (!event.target.closest('button')) pick(index);
            });
          }
        }
        body.append(tr, ...noteRows);
      });
      table.append(body);
      const scroller = element('div', { class: 'design-table-scroll', tabindex: '0', role: 'group', 'aria-label': words.results }, table);
      // The designer's warnings stand out from the lines above the table.
      const warning = new RegExp(`^${words.warning}`);
      const lines = parsed.above.map((line) => (warning.test(line) ? element('strong', { class: 'design-warning' }, line) : line));
      const above = element('pre', { class: 'design-above' });
      lines.forEach((line, i) => above.append(...(i > 0 ? ['\n'] : []), line));
      box.append(
        ...(parsed.above.length > 0 ? [above] : []),
        scroller,
        ...(parsed.below.length > 0 ? [element('p', { class: 'design-below' }, parsed.below.join('\n'))] : []),
        element('div', { class: 'design-table-actions' }, copyButton, copyStatus),
      );
      copyStatus.textContent = '';

      function pick(index) {
        rowButtons.forEach((b, i) => b.setAttribute('aria-pressed', String(i === index)));
        rowElements.forEach((rows, i) => rows.forEach((r) => r.classList.toggle('design-picked', i === index)));
        onPick({ data: candidates[index], index, frequencyText: frequencyText(index), periodText: null });
      }
      if (candidates.length === 0) return null;
      pick(0);
      return 0;
    }

    // The frequency as the table prints it: candidate `index`'s cell in the
    // frequency column, or the value of the frequency row where every part
    // was given.
    function frequencyText(index) {
      if (!parsed) return null;
      const column = parsed.header.indexOf(words.frequency);
      if (column > 0 && candidates.length > 0) return parsed.rows[index]?.cells[column] ?? null;
      return parsed.rows.find((r) => r.cells[0] === words.frequency)?.cells[1] ?? null;
    }
    function periodText() {
      return parsed?.rows.find((r) => r.cells[0] === words.period)?.cells[1] ?? null;
    }

    return { element: box, clear, show, frequencyText, periodText, asText };
  }

  shared.table = { create, parse };
})();
