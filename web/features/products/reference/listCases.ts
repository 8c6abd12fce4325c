// The loading, error and busy flags every reference list slice keeps the same way.
import type { ActionReducerMapBuilder, Draft, UnknownAction } from '@reduxjs/toolkit'
import type { ListState } from './types'

/** What addListCases needs of an async thunk: the types of its three actions. */
export interface ThunkTypes {
  pending: { type: string }
  fulfilled: { type: string }
  rejected: { type: string }
}

interface SettledAction extends UnknownAction {
  payload?: unknown
  error?: { message?: string }
}

/** Loading until the first answer, so that a page does not show its empty text before it. */
export function initialListState<T>(): ListState<T> {
  return { items: [], loading: true, actionLoading: false, error: null }
}

function failureText(action: SettledAction): string {
  if (typeof action.payload === 'string' && action.payload) return action.payload
  return action.error?.message || 'Error'
}

const oneOf =
  (types: string[]) =>
  (action: UnknownAction): action is SettledAction =>
    types.includes(action.type)

/** fetch fills items (a failed load keeps the previous ones); the other actions set actionLoading. */
export function addListCases<S extends ListState<unknown>>(
  builder: ActionReducerMapBuilder<S>,
  fetch: ThunkTypes,
  actions: ThunkTypes[],
): void {
  builder
    .addMatcher(oneOf([fetch.pending.type]), (state) => {
      state.loading = true
      state.error = null
    })
    .addMatcher(oneOf([fetch.fulfilled.type]), (state, action) => {
      state.loading = false
      state.items = action.payload as Draft<S>['items']
    })
    .addMatcher(oneOf([fetch.rejected.type]), (state, action) => {
      state.loading = false
      state.error = failureText(action)
    })
    .addMatcher(oneOf(actions.map((a) => a.pending.type)), (state) => {
      state.actionLoading = true
      state.error = null
    })
    .addMatcher(oneOf(actions.map((a) => a.fulfilled.type)), (state) => {
      state.actionLoading = false
    })
    .addMatcher(oneOf(actions.map((a) => a.rejected.type)), (state, action) => {
      state.actionLoading = false
      state.error = failureText(action)
    })
}
