import { act, render, screen } from '@testing-library/react'
import { describe, expect, it, vi } from 'vitest'
import type { Answer } from './medicalApi'
import { useListing } from './useListing'

function deferred() {
  let settle!: (a: Answer<string[]>) => void
  const promise = new Promise<Answer<string[]>>((resolve) => (settle = resolve))
  return { promise, settle }
}

let reload: () => void = () => {}
function Harness({ filter, load }: { filter: string; load: (filter: string) => Promise<Answer<string[]>> }) {
  const listing = useListing(() => load(filter), [filter])
  reload = listing.reload
  return <p data-testid="out">{listing.loading ? 'loading' : listing.list.join(',') || 'empty'}</p>
}

const out = () => screen.getByTestId('out').textContent

describe('useListing', () => {
  it('loads on mount, again when the keys change, and keeps only the newest answer', async () => {
    const runs: ReturnType<typeof deferred>[] = []
    const load = vi.fn(() => {
      runs.push(deferred())
      return runs.at(-1)!.promise
    })
    const { rerender } = render(<Harness filter="a" load={load} />)
    expect(load).toHaveBeenLastCalledWith('a')
    expect(out()).toBe('loading')
    rerender(<Harness filter="b" load={load} />)
    expect(load).toHaveBeenLastCalledWith('b')
    await act(async () => runs[0].settle({ ok: true, data: ['stale'] }))
    expect(out()).toBe('loading')
    await act(async () => runs[1].settle({ ok: true, data: ['x', 'y'] }))
    expect(out()).toBe('x,y')
  })

  it('fetches again on reload and empties the list when the fetch fails', async () => {
    const load = vi
      .fn<(filter: string) => Promise<Answer<string[]>>>()
      .mockResolvedValueOnce({ ok: true, data: ['x'] })
      .mockResolvedValueOnce({ ok: false, message: 'down' })
    render(<Harness filter="a" load={load} />)
    await act(async () => {})
    expect(out()).toBe('x')
    await act(async () => reload())
    expect(load).toHaveBeenCalledTimes(2)
    expect(out()).toBe('empty')
  })
})
