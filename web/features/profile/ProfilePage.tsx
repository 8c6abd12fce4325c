// The signed-in user's own profile: personal fields, photo, the code-on-sign-in switch and the password.
import { useEffect, useRef, useState, type ReactNode } from 'react'
import { toast } from 'sonner'
import { CameraIcon, Loader2Icon } from 'lucide-react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { selectActiveBranch } from '@core/branchSlice'
import { selectUser } from '@core/auth/authSlice'
import { safeImageUrl } from '@ui/print/html'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
import { Switch } from '@ui/switch'
import { PasswordInput } from '@ui/password-input'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import { changePassword, fetchProfile, selectProfile, updateProfile, uploadProfileImg, type UserProfile } from './profileSlice'
import {
  displayName,
  formOf,
  hasEmploymentDetails,
  initialsOf,
  maxPhotoBytes,
  passwordProblem,
  profilePayload,
  roleLabel,
  shiftTimings,
  type ProfileForm,
} from './profileRules'

function Card({ children }: { children: ReactNode }) {
  return <section className="rounded-xl border border-gray-200 bg-white p-6 shadow-sm dark:border-gray-700 dark:bg-gray-900">{children}</section>
}

function Item({ label, value }: { label: string; value: ReactNode }) {
  return (
    <div>
      <dt className="text-xs font-medium uppercase tracking-wide text-gray-500 dark:text-gray-400">{label}</dt>
      <dd className="mt-1 text-sm text-gray-900 dark:text-gray-100">{value}</dd>
    </div>
  )
}

function Spinner() {
  return <Loader2Icon className="size-4 animate-spin" aria-hidden />
}

function ProfileSkeleton() {
  return (
    <div className="animate-pulse space-y-6 p-6" data-testid="profile-skeleton">
      <div className="h-8 w-48 rounded bg-gray-200 dark:bg-gray-700" />
      <div className="h-40 rounded-xl bg-gray-200 dark:bg-gray-700" />
      <div className="h-56 rounded-xl bg-gray-200 dark:bg-gray-700" />
    </div>
  )
}

function ViewDetails({ profile }: { profile: UserProfile }) {
  const shift = shiftTimings(profile)
  return (
    <>
      <h3 className="mb-4 text-base font-semibold text-gray-900 dark:text-gray-100">Personal Information</h3>
      <dl className="grid gap-4 sm:grid-cols-2">
        <Item label="Full Name" value={profile.name || '—'} />
        <Item label="Email" value={profile.email || '—'} />
        <Item label="Phone" value={profile.phoneNumber || '—'} />
        {profile.address && <Item label="Address" value={profile.address} />}
        {profile.bio && <Item label="Bio" value={profile.bio} />}
      </dl>
      {hasEmploymentDetails(profile) && (
        <>
          <h3 className="mb-4 mt-6 text-base font-semibold text-gray-900 dark:text-gray-100">Employment Details</h3>
          <dl className="grid gap-4 sm:grid-cols-2">
            {profile.designation && <Item label="Designation" value={profile.designation} />}
            {profile.department?.name && <Item label="Department" value={profile.department.name} />}
            {profile.employeeId && <Item label="Employee ID" value={profile.employeeId} />}
            {profile.reportsTo?.fullName && <Item label="Reports To" value={profile.reportsTo.fullName} />}
            {shift && <Item label="Shift Timings" value={shift} />}
            {profile.emergencyContact && <Item label="Emergency Contact" value={profile.emergencyContact} />}
          </dl>
        </>
      )}
    </>
  )
}

function EditForm({ profile, onDone }: { profile: UserProfile; onDone: () => void }) {
  const dispatch = useAppDispatch()
  const { saving } = useAppSelector(selectProfile)
  const [form, setForm] = useState<ProfileForm>(() => formOf(profile))
  const set = (key: keyof ProfileForm) => (value: string) => setForm((f) => ({ ...f, [key]: value }))
  const blocked = saving || !form.fullName.trim() || (!!form.phoneNumber && !isValidPhone(form.phoneNumber))

  const save = async () => {
    const result = await dispatch(updateProfile(profilePayload(form)))
    if (updateProfile.fulfilled.match(result)) {
      toast.success('Profile updated successfully')
      onDone()
    } else {
      toast.error(result.payload ?? 'Failed to update profile')
    }
  }

  return (
    <div className="grid gap-4 sm:grid-cols-2">
      <div className="space-y-1.5">
        <Label htmlFor="profile-name">Full Name *</Label>
        <Input id="profile-name" value={form.fullName} placeholder="Your full name" onChange={(e) => set('fullName')(e.target.value)} />
      </div>
      <div className="space-y-1.5">
        <Label htmlFor="profile-email">
          Email <span className="text-xs text-gray-500">(cannot be changed)</span>
        </Label>
        <Input id="profile-email" value={profile.email} readOnly disabled />
      </div>
      <div className="space-y-1.5">
        <Label>Phone Number</Label>
        <PhoneInput value={form.phoneNumber} onChange={set('phoneNumber')} placeholder="+1 202 555 0123" />
      </div>
      <div className="space-y-1.5">
        <Label htmlFor="profile-address">Address</Label>
        <Input
          id="profile-address"
          value={form.address}
          placeholder="e.g. 123 Main St, City, Country"
          onChange={(e) => set('address')(e.target.value)}
        />
      </div>
      <div className="space-y-1.5 sm:col-span-2">
        <Label htmlFor="profile-bio">Bio</Label>
        <Input id="profile-bio" value={form.bio} placeholder="A short bio about yourself" onChange={(e) => set('bio')(e.target.value)} />
      </div>
      <div className="space-y-1.5 sm:col-span-2">
        <Label htmlFor="profile-emergency">Emergency Contact</Label>
        <Textarea
          id="profile-emergency"
          rows={2}
          value={form.emergencyContact}
          placeholder="Name, relationship, phone number..."
          onChange={(e) => set('emergencyContact')(e.target.value)}
        />
      </div>
      <div className="flex gap-2 sm:col-span-2">
        <Button onClick={save} disabled={blocked}>
          {saving ? (
            <>
              <Spinner /> Saving…
            </>
          ) : (
            'Save Changes'
          )}
        </Button>
        <Button variant="outline" onClick={onDone}>
          Cancel
        </Button>
      </div>
    </div>
  )
}

function PasswordCard() {
  const dispatch = useAppDispatch()
  const { pwSaving } = useAppSelector(selectProfile)
  const [current, setCurrent] = useState('')
  const [next, setNext] = useState('')
  const [confirm, setConfirm] = useState('')

  const submit = async () => {
    const problem = passwordProblem(current, next, confirm)
    if (problem) {
      toast.error(problem)
      return
    }
    const result = await dispatch(changePassword({ currentPassword: current, newPassword: next }))
    if (changePassword.fulfilled.match(result)) {
      toast.success('Password changed successfully')
      setCurrent('')
      setNext('')
      setConfirm('')
    } else {
      toast.error(result.payload ?? 'Failed to change password')
    }
  }

  return (
    <Card>
      <h2 className="text-lg font-semibold text-gray-900 dark:text-gray-100">Change Password</h2>
      <p className="mb-4 text-sm text-gray-500 dark:text-gray-400">Update your account password</p>
      <div className="grid max-w-md gap-4">
        <div className="space-y-1.5">
          <Label htmlFor="pw-current">Current Password</Label>
          <PasswordInput id="pw-current" value={current} placeholder="Enter current password" onChange={(e) => setCurrent(e.target.value)} />
        </div>
        <div className="space-y-1.5">
          <Label htmlFor="pw-new">New Password</Label>
          <PasswordInput id="pw-new" value={next} placeholder="Minimum 8 characters" onChange={(e) => setNext(e.target.value)} />
        </div>
        <div className="space-y-1.5">
          <Label htmlFor="pw-confirm">Confirm New Password</Label>
          <PasswordInput
            id="pw-confirm"
            value={confirm}
            placeholder="Repeat new password"
            onChange={(e) => setConfirm(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') void submit()
            }}
          />
        </div>
        <div>
          <Button onClick={submit} disabled={pwSaving}>
            {pwSaving ? (
              <>
                <Spinner /> Updating…
              </>
            ) : (
              'Update Password'
            )}
          </Button>
        </div>
      </div>
    </Card>
  )
}

export default function ProfilePage() {
  const dispatch = useAppDispatch()
  const { data: profile, loading, uploadingImg, saving } = useAppSelector(selectProfile)
  const activeBranch = useAppSelector(selectActiveBranch)
  const user = useAppSelector(selectUser)
  const [editing, setEditing] = useState(false)
  const [preview, setPreview] = useState<string | null>(null)
  const chooser = useRef<HTMLInputElement>(null)

  useEffect(() => {
    void dispatch(fetchProfile()).then((result) => {
      if (fetchProfile.rejected.match(result)) toast.error(result.payload ?? 'Failed to load profile')
    })
  }, [dispatch])

  if (loading || !profile) return loading ? <ProfileSkeleton /> : null

  const onPhoto = async (file: File | undefined) => {
    if (!file) return
    if (file.size > maxPhotoBytes) {
      toast.error('Image must be under 5 MB')
      if (chooser.current) chooser.current.value = ''
      return
    }
    const local = URL.createObjectURL(file)
    setPreview(local)
    const result = await dispatch(uploadProfileImg(file))
    if (uploadProfileImg.fulfilled.match(result)) toast.success('Profile photo updated')
    else toast.error(result.payload || 'Failed to upload photo')
    setPreview(null)
    URL.revokeObjectURL(local)
    if (chooser.current) chooser.current.value = ''
  }

  const toggleOtp = async () => {
    const result = await dispatch(updateProfile({ requireOtpOnLogin: !profile.requireOtpOnLogin }))
    if (updateProfile.fulfilled.match(result)) toast.success('Profile updated successfully')
    else toast.error(result.payload ?? 'Failed to update profile')
  }

  const picture = preview ?? safeImageUrl(profile.profileImg ?? '')
  const branchActive = !!activeBranch && !activeBranch.isMain
  const showPassword = !branchActive && !user?.isImpersonating

  return (
    <div className="mx-auto max-w-4xl space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-bold text-gray-900 dark:text-gray-100">My Profile</h1>
        <p className="text-sm text-gray-500 dark:text-gray-400">Manage your personal information and password</p>
      </div>

      <section className="overflow-hidden rounded-xl border border-gray-200 bg-white shadow-sm dark:border-gray-700 dark:bg-gray-900">
        <div className="flex items-center gap-4 bg-blue-600 px-6 py-6 text-white">
          <div className="relative">
            {picture ? (
              <img src={picture} alt="Profile photo" className="size-20 rounded-full border-2 border-white object-cover" />
            ) : (
              <div
                data-testid="profile-initials"
                className="flex size-20 items-center justify-center rounded-full border-2 border-white bg-blue-800 text-2xl font-bold"
              >
                {initialsOf(profile.name)}
              </div>
            )}
            <button
              type="button"
              title="Change photo"
              onClick={() => chooser.current?.click()}
              disabled={uploadingImg}
              className="absolute -bottom-1 -right-1 flex size-8 items-center justify-center rounded-full bg-white text-blue-700 shadow"
            >
              {uploadingImg ? <Spinner /> : <CameraIcon className="size-4" aria-hidden />}
            </button>
            <input
              ref={chooser}
              type="file"
              accept="image/jpeg,image/png,image/webp"
              className="hidden"
              data-testid="profile-photo-input"
              onChange={(e) => void onPhoto(e.target.files?.[0])}
            />
          </div>
          <div className="min-w-0">
            <p className="truncate text-xl font-semibold">{displayName(profile.name)}</p>
            <p className="truncate text-sm text-blue-100">{profile.email}</p>
            <span className="mt-1 inline-block rounded-full bg-white/20 px-2 py-0.5 text-xs font-medium">{roleLabel(profile.role)}</span>
            {uploadingImg && <p className="mt-1 text-xs text-blue-100">Uploading photo…</p>}
          </div>
        </div>
        <div className="p-6">
          {editing ? (
            <EditForm profile={profile} onDone={() => setEditing(false)} />
          ) : (
            <>
              <ViewDetails profile={profile} />
              <Button className="mt-6" onClick={() => setEditing(true)}>
                Edit Profile
              </Button>
            </>
          )}
        </div>
      </section>

      <Card>
        <h2 className="mb-4 text-lg font-semibold text-gray-900 dark:text-gray-100">Security</h2>
        <div className="flex items-center justify-between gap-4">
          <div>
            <Label htmlFor="profile-otp">Require OTP on every login</Label>
            <p className="text-sm text-gray-500 dark:text-gray-400">
              When enabled, a verification code will be sent to your email each time you log in.
            </p>
          </div>
          <Switch id="profile-otp" checked={!!profile.requireOtpOnLogin} disabled={saving} onCheckedChange={() => void toggleOtp()} />
        </div>
      </Card>

      {showPassword && <PasswordCard />}
    </div>
  )
}
