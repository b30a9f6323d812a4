import { render } from '@testing-library/preact';
import { useEffect } from 'react';
import { describe, expect, it } from 'vitest';
import { unmountAll } from './unmountAll';

describe('unmountAll', () => {
  it('runs the effect clean-ups of every rendered tree before it returns', () => {
    const cleanedUp: string[] = [];
    function Marked({ name }: { name: string }) {
      useEffect(() => () => void cleanedUp.push(name), [name]);
      return null;
    }
    render(<Marked name="first" />);
    render(<Marked name="second" />);
    unmountAll();
    expect(cleanedUp.sort()).toEqual(['first', 'second']);
  });
});
