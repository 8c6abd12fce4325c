// Slice "branch": the active branch (kept in "pos_active_branch") and the branch list.
import { createSlice, type PayloadAction } from '@reduxjs/toolkit'
import { logout } from '@core/auth/authSlice'
import { persistBranch, readStoredBranch } from '@core/session'
import type { Branch } from '@core/types'

export interface BranchState {
  activeBranch: Branch | null
  branches: Branch[]
}

const initialState = (): BranchState => ({
  activeBranch: readStoredBranch(),
  branches: [],
})

const branchSlice = createSlice({
  name: 'branch',
  initialState,
  reducers: {
    setActiveBranch(state, action: PayloadAction<Branch>) {
      state.activeBranch = action.payload
      persistBranch(action.payload)
    },
    setBranches(state, action: PayloadAction<Branch[]>) {
      state.branches = action.payload
    },
    /** Back to the main business. */
    clearBranch(state) {
      state.activeBranch = null
      persistBranch(null)
    },
  },
  extraReducers: (builder) => {
    // Sign-out ends the branch too (its storage is already cleared), and the list of the business
    // signed out, so the next user in this window starts on the main business.
    builder.addCase(logout, (state) => {
      state.activeBranch = null
      state.branches = []
    })
  },
})

export const { setActiveBranch, setBranches, clearBranch } = branchSlice.actions
export default branchSlice.reducer

export const selectActiveBranch = (state: { branch: BranchState }) => state.branch.activeBranch
export const selectBranches = (state: { branch: BranchState }) => state.branch.branches
