// Slice "profile" (state.profile): the signed-in user's own record, its photo and password.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage, uploadFile } from '@core/api'
import { updateUser } from '@core/auth/authActions'

export interface UserProfile {
  id?: string
  name: string | null
  email: string
  role: string
  phoneNumber: string | null
  address: string | null
  bio: string | null
  emergencyContact: string | null
  profileImg: string | null
  requireOtpOnLogin?: boolean
  designation?: string | null
  department?: { name: string } | null
  employeeId?: string | null
  shiftStartTime?: string | null
  shiftEndTime?: string | null
  reportsTo?: { fullName: string } | null
}

export interface ProfileFields {
  fullName?: string
  phoneNumber?: string | null
  address?: string | null
  bio?: string | null
  emergencyContact?: string
  requireOtpOnLogin?: boolean
}

export interface ProfileState {
  data: UserProfile | null
  loading: boolean
  saving: boolean
  uploadingImg: boolean
  pwSaving: boolean
}

const initialState: ProfileState = { data: null, loading: true, saving: false, uploadingImg: false, pwSaving: false }

type Reject = { rejectValue: string }

async function readBody(response: Response): Promise<{ data?: UserProfile; message?: string } | null> {
  return (await response.json()) as { data?: UserProfile; message?: string } | null
}

export const fetchProfile = createAsyncThunk<UserProfile, void, Reject>('profile/fetch', async (_, { rejectWithValue }) => {
  try {
    const response = await apiFetch('/user/profile')
    const body = await readBody(response)
    if (!response.ok || !body?.data) return rejectWithValue('Failed to load profile')
    return body.data
  } catch {
    return rejectWithValue('Failed to load profile')
  }
})

export const updateProfile = createAsyncThunk<UserProfile, ProfileFields, Reject>(
  'profile/update',
  async (fields, { dispatch, rejectWithValue }) => {
    try {
      const response = await apiFetch('/user/profile', { method: 'PATCH', body: JSON.stringify(fields) })
      const body = await readBody(response)
      if (!response.ok || !body?.data) return rejectWithValue(errorMessage(body, 'Failed to update profile'))
      dispatch(updateUser({ name: body.data.name ?? '' }))
      return body.data
    } catch {
      return rejectWithValue('Network error')
    }
  },
)

export const uploadProfileImg = createAsyncThunk<UserProfile, File, Reject>(
  'profile/uploadImg',
  async (file, { rejectWithValue }) => {
    try {
      const uploaded = await uploadFile('/upload', file)
      const upBody = (await uploaded.json()) as { data?: { key?: string }; message?: string } | null
      if (!uploaded.ok || !upBody?.data?.key) return rejectWithValue(errorMessage(upBody, 'Upload failed'))
      const saved = await apiFetch('/user/profile', { method: 'PATCH', body: JSON.stringify({ profileImg: upBody.data.key }) })
      const body = await readBody(saved)
      if (!saved.ok || !body?.data) return rejectWithValue(errorMessage(body, 'Failed to save photo'))
      return body.data
    } catch {
      return rejectWithValue('Network error')
    }
  },
)

export const changePassword = createAsyncThunk<void, { currentPassword: string; newPassword: string }, Reject>(
  'profile/changePassword',
  async (passwords, { rejectWithValue }) => {
    try {
      const response = await apiFetch('/user/change-password', { method: 'PATCH', body: JSON.stringify(passwords) })
      if (!response.ok) return rejectWithValue(errorMessage(await response.json().catch(() => null), 'Failed to change password'))
    } catch {
      return rejectWithValue('Network error')
    }
  },
)

const profileSlice = createSlice({
  name: 'profile',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchProfile.pending, (state) => {
        state.loading = true
      })
      .addCase(fetchProfile.fulfilled, (state, action) => {
        state.loading = false
        state.data = action.payload
      })
      .addCase(fetchProfile.rejected, (state) => {
        state.loading = false
      })
      .addCase(updateProfile.pending, (state) => {
        state.saving = true
      })
      .addCase(updateProfile.fulfilled, (state, action) => {
        state.saving = false
        state.data = action.payload
      })
      .addCase(updateProfile.rejected, (state) => {
        state.saving = false
      })
      .addCase(uploadProfileImg.pending, (state) => {
        state.uploadingImg = true
      })
      .addCase(uploadProfileImg.fulfilled, (state, action) => {
        state.uploadingImg = false
        state.data = action.payload
      })
      .addCase(uploadProfileImg.rejected, (state) => {
        state.uploadingImg = false
      })
      .addCase(changePassword.pending, (state) => {
        state.pwSaving = true
      })
      .addCase(changePassword.fulfilled, (state) => {
        state.pwSaving = false
      })
      .addCase(changePassword.rejected, (state) => {
        state.pwSaving = false
      })
  },
})

export default profileSlice.reducer

declare module '@core/store' {
  interface RootFeatureSlices {
    profile: ProfileState
  }
}

type WithProfile = { profile: ProfileState }
export const selectProfile = (state: WithProfile) => state.profile
