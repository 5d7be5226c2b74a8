// The port shim of the cable: drives one of the core's cable jobs (the
// command line's own read and write of a radio) over a Web Serial port. The
// job decides every byte and every timeout; this only moves bytes, switches
// the port's speed, lets time pass and reports progress, as the command line
// does with a system port.
'use strict';

(() => {
  // Web Serial keeps 255 bytes unless told otherwise; a radio sends faster
  // than a busy page may read.
  const kBufferSize = 1 << 16;

  class PortLink {
    constructor(port) {
      this.port = port;
      this.open = false;
      this.queue = [];      // bytes that came and no wait has taken yet
      this.wake = null;     // resolves the wait in progress
      this.lost = null;     // the error that ended the port, once it did
      this.reader = null;
      this.reading = null;  // the loop that reads into the queue
    }

    async setSpeed(baud) {
      await this.close();
      await this.port.open({baudRate: baud, bufferSize: kBufferSize});
      this.open = true;
      // DTR and RTS power clone cables; some CI-V interfaces key the
      // transmitter on RTS, which a CI-V job keeps low.
      await this.port.setSignals({dataTerminalReady: true, requestToSend: !this.quietRts});
      this.reader = this.port.readable.getReader();
      this.reading = this.readLoop(this.reader);
    }

    async readLoop(reader) {
      try {
        for (;;) {
          const {value, done} = await reader.read();
          if (done) break;
          if (value && value.length) this.queue.push(value);
          this.signal();
        }
      } catch (error) {
        if (reader === this.reader) this.lost = error;
      }
      if (reader === this.reader && !this.lost) this.lost = new Error('the port closed');
      this.signal();
    }

    signal() {
      const wake = this.wake;
      this.wake = null;
      if (wake) wake();
    }

    async send(bytes) {
      const writer = this.port.writable.getWriter();
      try {
        await writer.write(bytes);
      } finally {
        writer.releaseLock();
      }
    }

    // Resolves to the bytes that came (all of them, as one array), or null
    // when `milliseconds` passed without any, or the link was stopped.
    async wait(milliseconds, stopped) {
      if (!this.queue.length && !this.lost && !stopped()) {
        let timer;
        await new Promise((resolve) => {
          this.wake = resolve;
          timer = setTimeout(resolve, milliseconds);
        });
        clearTimeout(timer);
        this.wake = null;
      }
      if (!this.queue.length) return null;
      const chunks = this.queue;
      this.queue = [];
      if (chunks.length === 1) return chunks[0];
      const all = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
      let at = 0;
      for (const chunk of chunks) {
        all.set(chunk, at);
        at += chunk.length;
      }
      return all;
    }

    // Closing lets the bytes written leave first.
    async close() {
      if (!this.open) return;
      const reader = this.reader;
      this.reader = null;
      await reader.cancel().catch(() => {});
      await this.reading;
      reader.releaseLock();
      this.open = false;
      await this.port.close();
    }
  }

  // Runs `job` over `port` until it ends. `onStep(job)` is called after each
  // step (for progress and the job's messages); `control.stop` set true stops
  // the job in order. Resolves to {ok, portError}.
  async function drive(job, port, {onStep = () => {}, control = {}} = {}) {
    const link = new PortLink(port);
    link.quietRts = job.quietRts();
    let portError = null;
    let stopping = false;
    const stopped = () => stopping || control.stop;
    const portFailed = (error) => {
      portError = error;
      stopping = true;
      job.abort(true);
    };
    control.wake = () => link.signal();
    for (;;) {
      if (control.stop && !stopping) {
        stopping = true;
        job.abort(false);
      }
      const step = job.next();
      onStep(job);
      try {
        if (step.kind === 'done' || step.kind === 'failed') {
          await link.close().catch(() => {});
          return {ok: step.kind === 'done', portError};
        }
        if (step.kind === 'setSpeed') {
          if (!portError) await link.setSpeed(step.baud);
        } else if (step.kind === 'send') {
          if (!portError) await link.send(step.bytes);
        } else if (stopping) {
          job.timedOut();
        } else {
          const bytes = await link.wait(step.milliseconds, stopped);
          if (bytes) {
            job.received(bytes);
          } else if (link.lost) {
            portFailed(link.lost);
          } else if (!control.stop) {
            job.timedOut();
          }
        }
      } catch (error) {
        portFailed(error);
      }
    }
  }

  self.chanmill = self.chanmill || {};
  self.chanmill.serial = {drive};
})();
