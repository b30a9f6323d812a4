// The numbers in a style value, with the text around them.
const NUMBER = /-?(?:\d+\.?\d*|\.\d+)(?:e[-+]?\d+)?/gi;

interface ParsedValue {
  text: string;
  /** The text with every number taken out: values of one shape move number by number. */
  shape: string;
  numbers: number[];
  /** The text between the numbers, one more than there are numbers. */
  between: string[];
}

function parse(value: string | number): ParsedValue {
  const text = String(value);
  return {
    text,
    shape: text.replace(NUMBER, '#'),
    numbers: (text.match(NUMBER) ?? []).map(Number),
    between: text.split(NUMBER),
  };
}

/**
 * The value at `progress` (0 to 1) along keyframes spaced evenly from the first to the last,
 * read once and then asked for on every frame. Neighbouring values of the same shape
 * ("translateY(10px) scale(0.99)" and "translateY(0px) scale(1)") move number by number; values
 * of different shapes cannot, and switch half way, as the Web's own animations do.
 */
export function keyframeTrack(values: readonly (string | number)[]): (progress: number) => string {
  const parsed = values.map(parse);
  return (progress) => {
    if (parsed.length === 1) return parsed[0].text;
    const position = Math.min(Math.max(progress, 0), 1) * (parsed.length - 1);
    const segment = Math.min(Math.floor(position), parsed.length - 2);
    const [from, to] = [parsed[segment], parsed[segment + 1]];
    const local = position - segment;
    if (from.shape !== to.shape) return local < 0.5 ? from.text : to.text;
    let text = to.between[0];
    to.numbers.forEach((end, i) => {
      const start = from.numbers[i];
      text += Number((start + (end - start) * local).toFixed(4)) + to.between[i + 1];
    });
    return text;
  };
}
