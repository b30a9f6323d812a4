/** Page storage key noting that the offer to link at start was answered: it is made once. */
export const AUTO_CONNECT_OFFER_KEY = 'heart-rate-auto-connect-offer';

export function isAutoConnectOfferAnswered(): boolean {
  try {
    return localStorage.getItem(AUTO_CONNECT_OFFER_KEY) !== null;
  } catch {
    return false;
  }
}

/** A storage that refuses the note only means the offer may come once more. */
export function noteAutoConnectOfferAnswered() {
  try {
    localStorage.setItem(AUTO_CONNECT_OFFER_KEY, 'answered');
  } catch {
    /* nothing worse follows */
  }
}
