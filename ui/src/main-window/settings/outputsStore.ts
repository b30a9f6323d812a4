import { errorText } from '../../native/errorText';
import { SnapshotStore } from '../../store/snapshotStore';
import {
  getOutputSettings,
  getOutputStates,
  setOutputSettings,
  type OutputSettings,
  type OutputStates,
} from './outputSettings';

export interface OutputsSnapshot {
  /** The settings as stored, null until read. */
  settings: OutputSettings | null;
  states: OutputStates | null;
  /** Why the last read or change failed; a refused change leaves the stored settings shown. */
  failure: string | null;
}

/** How often the states are asked for while the section is shown: a receiver or disk may fail. */
export const STATE_POLL_MS = 2000;

/** The outputs' settings as the native side stores them, and what each output is doing. */
export class OutputsStore extends SnapshotStore<OutputsSnapshot> {
  constructor() {
    super({ settings: null, states: null, failure: null });
  }

  load = async () => {
    try {
      this.patch({ settings: await getOutputSettings(), failure: null });
      await this.refreshStates();
    } catch (failure) {
      this.patch({ failure: errorText(failure) });
    }
  };

  change = async (settings: OutputSettings) => {
    try {
      this.patch({ settings: await setOutputSettings(settings), failure: null });
      await this.refreshStates();
    } catch (failure) {
      this.patch({ failure: errorText(failure) });
    }
  };

  refreshStates = async () => {
    try {
      this.patch({ states: await getOutputStates() });
    } catch {
      // The next ask comes soon; the settings themselves are unaffected.
    }
  };
}
