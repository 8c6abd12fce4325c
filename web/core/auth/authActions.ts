// Plain actions of the "auth" slice that its asynchronous actions dispatch too; kept apart so that the
// thunks and the slice do not import each other.
import { createAction } from '@reduxjs/toolkit'
import type { User } from '@core/types'

/** Merges the fields over the signed-in user; nothing without one. */
export const updateUser = createAction<Partial<User>>('auth/updateUser')
