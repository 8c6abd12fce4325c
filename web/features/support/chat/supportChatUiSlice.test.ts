import { describe, expect, it } from 'vitest'
import reducer, { clearPendingChatMessage, initialState, requestOpenChat } from './supportChatUiSlice'

describe('supportChatUi', () => {
  it('counts open requests and keeps the message until it is cleared', () => {
    let state = reducer(undefined, { type: 'init' })
    expect(state).toEqual(initialState)
    state = reducer(state, requestOpenChat('Help with my invoice'))
    expect(state).toEqual({ nonce: 1, pendingMessage: 'Help with my invoice' })
    state = reducer(state, requestOpenChat())
    expect(state).toEqual({ nonce: 2, pendingMessage: null })
    state = reducer(reducer(state, requestOpenChat('again')), clearPendingChatMessage())
    expect(state).toEqual({ nonce: 3, pendingMessage: null })
  })
})
