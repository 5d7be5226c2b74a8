// The radio over its cable (Web Serial): the core's own cable jobs, driven
// by the port shim in serial.js. A read opens what it read as if that file
// had been opened; a write sends the open image.
'use strict';

(function (chanmill) {
  const {csv, core, view, diagnostics} = chanmill;
  const {$, state} = view;

  const cable = {
    dialog: $('cable-dialog'),
    start: $('cable-start'),
    stop: $('cable-stop'),
    cancel: $('cable-cancel'),
    progress: $('cable-progress'),
    progressLabel: $('cable-progress-label'),
    writing: false,
    control: null,  // the run in progress: {stop, wake}
  };
  const kPhases = {reading: 'Reading', writing: 'Writing', verifying: 'Checking'};

  function showCableDialog(writing) {
    cable.writing = writing;
    $('cable-heading').textContent = writing ? 'Write to radio' : 'Read from radio';
    $('cable-text').textContent = writing
        ? `Writes ${state.name} (${state.model}) into the radio. The radio's model, memory size ` +
          'and revision must match the file, or nothing is written; afterwards the radio is read ' +
          'back and compared with the file.'
        : 'Reads the radio\'s memory and opens it here as a file, as the radio\'s own software ' +
          'saves it (a radio without clone mode: its channels into a snapshot, over CI-V). Put ' +
          'the radio into clone mode (the TH-D74, TH-D75 and the CI-V radios need nothing), then ' +
          'choose its port.';
    $('cable-family-row').hidden = writing;
    cable.start.textContent = writing ? 'Choose the port and write' : 'Choose the port and read';
    showCableRunning(false);
    cable.dialog.showModal();
  }

  function showCableRunning(running) {
    cable.start.hidden = running;
    cable.cancel.hidden = running;
    cable.stop.hidden = !running;
    $('cable-family').disabled = running;
    $('cable-progress-row').hidden = !running;
    cable.progress.value = 0;
    cable.progressLabel.textContent = '';
  }

  function showCableProgress(job) {
    const {phase, done, total} = job.progress();
    if (!total) return;
    const percent = Math.floor(done * 100 / total);
    if (cable.progress.value !== percent) cable.progress.value = percent;
    view.setText(cable.progressLabel, `${kPhases[phase]}: ${percent} %`);
  }

  // Resolves to {cancelled} when no port was chosen, else to the end of the
  // run: {ok, lines (the job's diagnostics), notes, file, model}.
  async function runCable(job) {
    let port;
    try {
      port = await navigator.serial.requestPort();
    } catch (error) {
      job.delete();
      return {cancelled: true};
    }
    const lines = [];
    const take = () => lines.push(...csv.linesOf(csv.bytesToText(job.messages())));
    cable.control = {stop: false};
    showCableRunning(true);
    document.body.dataset.cable = 'running';
    const onStep = (j) => {
      showCableProgress(j);
      take();
    };
    const {ok, portError} = await self.chanmill.serial.drive(job, port, {onStep, control: cable.control});
    take();
    const notes = [];
    if (portError) notes.unshift(`The port failed: ${portError.message || portError}`);
    const result = {ok, lines, notes, file: ok ? job.file() : null, model: job.model(),
                    noAnswer: !ok && job.noAnswer()};
    job.delete();
    cable.control = null;
    cable.dialog.close();
    document.body.dataset.cable = ok ? 'done' : 'failed';
    return result;
  }

  // The Kenwood programs' file names end in the model's own letters.
  const kKenwoodEndings = {'Kenwood TH-D74': '.d74', 'Kenwood TH-D75': '.d75'};

  // "Icom ID-51 PLUS2" -> "ID-51-PLUS2.ICF", as the maker's software names its
  // files; a CI-V radio's snapshot "IC-9700.civ".
  function cableFileName(model, radio) {
    if (radio !== 'icom' && radio !== 'kenwood') return `${radio}.civ`;
    const base = model.replace(/^(Icom|Kenwood) /, '').replace(/[^A-Za-z0-9+-]+/g, '-');
    return `${base || 'radio'}${radio === 'kenwood' ? kKenwoodEndings[model] || '.d74' : '.ICF'}`;
  }

  async function readRadio() {
    const radio = $('cable-family').value;
    const job = core.cableReading(radio);
    if (!job.ready()) {
      diagnostics.addEntry('Read from radio', csv.linesOf(csv.bytesToText(job.messages())));
      job.delete();
      cable.dialog.close();
      return;
    }
    const result = await runCable(job);
    if (result.cancelled) return;
    if (!result.ok) {
      // No answer: perhaps another radio than the one chosen is on the cable.
      const choice = $('cable-family').selectedOptions[0].textContent.replace(/\s+/g, ' ').trim();
      const notes = result.noAnswer
          ? [`Nothing was read: no answer came. Check the cable, that the radio is on (and in ` +
             `clone mode where it has one), and that it is the radio chosen: “${choice}”.`,
             ...result.notes]
          : result.notes;
      if (result.noAnswer) chanmill.files.showOpenNote(notes[0]);
      diagnostics.addEntry('Read from radio', result.lines, notes);
      return;
    }
    if (!(await chanmill.saving.mayReplace('Open what was read from the radio'))) {
      diagnostics.addEntry('Read from radio', result.lines, ['Not opened: the open file stays.']);
      return;
    }
    const name = cableFileName(result.model, radio);
    diagnostics.addEntry('Read from radio', result.lines);
    chanmill.files.openBytes(name, result.file, performance.now());
  }

  async function writeRadio() {
    const job = core.cableWriting();
    if (!job.ready()) {
      diagnostics.addEntry(`Write ${state.name} to radio`, csv.linesOf(csv.bytesToText(job.messages())));
      job.delete();
      cable.dialog.close();
      return;
    }
    const result = await runCable(job);
    if (!result.cancelled) diagnostics.addEntry(`Write ${state.name} to radio`, result.lines, result.notes);
  }

  $('read-radio').addEventListener('click', () => { if (core.ready()) showCableDialog(false); });
  $('write-radio').addEventListener('click', () => { if (state.name) showCableDialog(true); });
  cable.start.addEventListener('click', () => {
    if (cable.control) return;
    if (cable.writing) writeRadio(); else readRadio();
  });
  cable.cancel.addEventListener('click', () => cable.dialog.close());
  cable.stop.addEventListener('click', () => {
    if (!cable.control) return;
    cable.control.stop = true;
    if (cable.control.wake) cable.control.wake();
  });
  // Escape stops a run in order rather than leaving it without a dialog.
  cable.dialog.addEventListener('cancel', (event) => {
    if (!cable.control) return;
    event.preventDefault();
    cable.stop.click();
  });


  // Web Serial is there (Chrome or Edge on a computer), or not.
  // Web Serial is there (Chrome or Edge on a computer), or the buttons say
  // what they need.
  function offer() {
    const serial = 'serial' in navigator;
    $('radio-link').hidden = false;
    $('radio-link-note').hidden = serial;
    for (const id of ['read-radio', 'write-radio']) {
      $(id).disabled = !serial;
      if (!serial) $(id).setAttribute('aria-describedby', 'radio-link-note');
    }
  }

  chanmill.cable = {offer};
})(self.chanmill = self.chanmill || {});
