import { configureStore, createAsyncThunk } from '@reduxjs/toolkit'
import { act, render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { toast } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { toasted } from './toasted'
import { useRemoval } from './use-removal'

// Opening Radix layers with user-event is slow when the whole suite runs in parallel.
vi.setConfig({ testTimeout: 15000 })

afterEach(() => vi.restoreAllMocks())

const request = createAsyncThunk<string, { fail?: string | null }, { rejectValue: string }>('test/request', async ({ fail }, { rejectWithValue }) => {
  if (fail === undefined) return 'ok'
  if (fail === null) throw new Error('network')
  return rejectWithValue(fail)
})
const store = configureStore({ reducer: () => null })

describe('toasted', () => {
  it.each([
    // the refusal keeps the action's text and gives the server's reason below it
    ['a success', {}, true, 'success', ['Saved']],
    ['a refusal with its own text', { fail: 'Name is taken' }, false, 'error', ['Failed to save', { description: 'Name is taken' }]],
    ['a refusal with an empty text', { fail: '' }, false, 'error', ['Failed to save', undefined]],
    ['a thrown failure', { fail: null }, false, 'error', ['Failed to save', undefined]],
  ] as const)('%s', async (_, arg, ok, kind, args) => {
    const success = vi.spyOn(toast, 'success')
    const error = vi.spyOn(toast, 'error')
    expect(await toasted(store.dispatch(request(arg)), 'Saved', 'Failed to save')).toBe(ok)
    expect(kind === 'success' ? success : error).toHaveBeenCalledWith(...args)
    expect(kind === 'success' ? error : success).not.toHaveBeenCalled()
  })
})

interface Row {
  id: string
  name: string
}

function Rows({ remove, keepOnFailure }: { remove: (r: Row) => Promise<boolean>; keepOnFailure?: boolean }) {
  const removal = useRemoval<Row>({ title: 'Delete Row', describe: (r) => `Delete ${r?.name ?? ''}?`, busy: false, remove, keepOnFailure })
  return (
    <>
      <button type="button" onClick={() => removal.ask({ id: 'r1', name: 'First' })}>
        Ask
      </button>
      {removal.dialog}
    </>
  )
}

describe('useRemoval', () => {
  it.each([
    ['a delete that went closes', true, false, false],
    ['a delete that went closes when failures keep it open', true, true, false],
    ['a failed delete closes by default', false, false, false],
    ['a failed delete stays open when asked to', false, true, true],
  ])('%s', async (_, removed, keepOnFailure, open) => {
    let settle: (ok: boolean) => void = () => {}
    const remove = vi.fn((_: Row) => new Promise<boolean>((resolve) => (settle = resolve)))
    render(<Rows remove={remove} keepOnFailure={keepOnFailure} />)
    await userEvent.click(screen.getByRole('button', { name: 'Ask' }))
    const dialog = screen.getByRole('dialog', { name: 'Delete Row' })
    expect(within(dialog).getByText('Delete First?')).toBeInTheDocument()
    await userEvent.click(within(dialog).getByRole('button', { name: 'Delete' }))
    expect(remove).toHaveBeenCalledWith({ id: 'r1', name: 'First' })
    // Still asking until the delete has answered.
    expect(screen.getByRole('dialog')).toBeInTheDocument()
    await act(async () => settle(removed))
    expect(!!screen.queryByRole('dialog')).toBe(open)
  })
})
