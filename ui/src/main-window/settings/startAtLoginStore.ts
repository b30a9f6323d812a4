import { errorText } from '../../native/errorText';
import type { StartAtLogin } from '../../native/records';
import { SnapshotStore } from '../../store/snapshotStore';
import { startAtLogin } from './startAtLogin';

export interface StartAtLoginState extends StartAtLogin {
  /** False until the native side has answered once. */
  isKnown: boolean;
  isBusy: boolean;
  failure: string | null;
}

const UNKNOWN: StartAtLoginState = {
  enabled: false,
  hidden: false,
  isKnown: false,
  isBusy: false,
  failure: null,
};

/**
 * The start-at-login switch and its background option. The entry on disk is the truth: every
 * answer replaces what the page believed, and one request runs at a time so answers cannot
 * overtake each other.
 */
export class StartAtLoginStore extends SnapshotStore<StartAtLoginState> {
  constructor() {
    super(UNKNOWN);
  }

  load = () => this.request(undefined);

  setEnabled = (enabled: boolean) => this.request({ enabled, hidden: this.getSnapshot().hidden });

  setHidden = (hidden: boolean) => this.request({ enabled: true, hidden });

  private async request(wanted: StartAtLogin | undefined) {
    if (this.getSnapshot().isBusy) return;
    this.patch({ isBusy: true });
    try {
      const found = await startAtLogin(wanted);
      this.patch({ ...found, isKnown: true, isBusy: false, failure: null });
    } catch (failure) {
      this.patch({ isBusy: false, failure: errorText(failure) });
    }
  }
}
